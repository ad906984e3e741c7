/*
 * Keeps one QTranslator for Qt's own "qtbase" texts and installs it for the chosen interface
 * locale. Apply removes any earlier installation, sets the default QLocale, and loads from Qt's
 * translations folder; the destructor removes the translator only while the application object
 * still exists.
 */
#include "ui/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/QtText.h"

namespace velorith {

ToolkitTranslations::ToolkitTranslations() : translator_(std::make_unique<QTranslator>()) {}

ToolkitTranslations::~ToolkitTranslations() {
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
}

bool ToolkitTranslations::Apply(const std::string& locale) {
    // The same locale again loads nothing; the result repeats the earlier outcome, so a failed
    // load stays false without a retry.
    if (locale == locale_)
        return installed_ || locale.empty() || locale == "en";
    if (installed_)
        QCoreApplication::removeTranslator(translator_.get());
    installed_ = false;
    locale_ = locale;
    const QLocale chosen =
        locale.empty() || locale == "en" ? QLocale::system() : QLocale(ToQString(locale));
    QLocale::setDefault(chosen);
    // Empty or "en" sets the system locale as default and installs no translator.
    if (locale.empty() || locale == "en")
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator_->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    installed_ = QCoreApplication::installTranslator(translator_.get());
    return installed_;
}

}  // namespace velorith
