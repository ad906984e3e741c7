/*
 * Registers the compiled-in pictures once and builds icons from them. Each toolbar icon gets a
 * normal 24x24 pixmap and a brightened Active one. PictureProblems renders every picture to report
 * any that draws nothing.
 */
#include "ui/Icons.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <array>

// The pictures are compiled into this library; registering them needs a global-scope call.
static void RegisterPictures() {
    Q_INIT_RESOURCE(velorith);
}

namespace velorith {

void InitPictures() {
    // The function-local static runs RegisterPictures only on the first call, so each entry point
    // below calls InitPictures first.
    static const bool done = (RegisterPictures(), true);
    (void)done;
}

namespace {

constexpr std::array<const char*, 13> kToolbarPictures{
    "00-add-files", "01-add-folder", "02-remove", "03-cut",  "04-copy",
    "05-paste",     "06-font",       "07-undo",   "08-redo", "09-templates-editor",
    "10-start",     "11-stop",       "12-options"};

// The pointer-over look: the picture lifted a little towards white.
QPixmap Brightened(const QPixmap& normal) {
    // Converting to ARGB32 lets each scan line be read as QRgb values.
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Each colour channel moves a quarter of the way to 255, so 0 becomes 63 and 100
            // becomes 138; alpha is kept.
            auto lift = [](int c) { return c + (255 - c) / 4; };
            line[x] = qRgba(lift(qRed(p)), lift(qGreen(p)), lift(qBlue(p)), qAlpha(p));
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon ToolbarIcon(int index) {
    InitPictures();
    // An index outside 0 to 12 gives a null QIcon.
    if (index < 0 || index >= static_cast<int>(kToolbarPictures.size()))
        return {};
    const QString path =
        QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(kToolbarPictures[index]));
    QIcon icon(path);
    // The SVG is rendered once at the toolbar size, so the brightened copy matches the normal one
    // pixel for pixel.
    const QPixmap normal = icon.pixmap(QSize(24, 24));
    QIcon result;
    result.addPixmap(normal, QIcon::Normal);
    result.addPixmap(Brightened(normal), QIcon::Active);
    return result;
}

QIcon ProgramIcon() {
    InitPictures();
    return QIcon(QStringLiteral(":/velorith.svg"));
}

std::vector<std::string> PictureProblems() {
    InitPictures();
    std::vector<std::string> problems;
    if (!QImageReader::supportedImageFormats().contains("svg"))
        problems.push_back("Qt reads no SVG pictures: its SVG image plugin is missing");
    auto check = [&problems](const QIcon& icon, const QString& name) {
        if (icon.isNull() || icon.pixmap(QSize(24, 24)).isNull())
            problems.push_back("the picture " + name.toStdString() + " draws nothing");
    };
    for (std::size_t i = 0; i < kToolbarPictures.size(); ++i)
        check(ToolbarIcon(static_cast<int>(i)),
              QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(kToolbarPictures[i])));
    // These pictures have no toolbar index, so they are loaded directly by path.
    for (const char* path : {":/buttons/open.svg", ":/buttons/save.svg", ":/tip.svg"})
        check(QIcon(QLatin1String(path)), QLatin1String(path));
    check(ProgramIcon(), QStringLiteral(":/velorith.svg"));
    return problems;
}

}  // namespace velorith
