#include "ui/MainWindow.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "ui/DialogMnemonics.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/FontDialogs.h"
#include "ui/Icons.h"
#include "ui/ManualHelp.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"
#include "ui/TextBlockPage.h"
#include "ui/ToolkitTranslations.h"
#include "ui/UiLook.h"
#include "ui/WindowCommands.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// The client area of the reference layout; the window never gets smaller.
constexpr QSize kClientSize(632, 434);
constexpr qint64 kPumpIntervalMs = 20;

// Milliseconds on a monotonic clock that is cheap to read at every checkpoint (millions a
// second): the coarse clock where there is one (it moves in steps of a few milliseconds).
qint64 CoarseMilliseconds() {
#if defined(CLOCK_MONOTONIC_COARSE)
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// The step of that clock in milliseconds (0 when it is fine-grained), at most 10.
qint64 CoarseClockStepMs() {
#if defined(CLOCK_MONOTONIC_COARSE)
    timespec step{};
    if (::clock_getres(CLOCK_MONOTONIC_COARSE, &step) == 0 && step.tv_sec == 0)
        return std::min<qint64>(10, (step.tv_nsec + 999999) / 1000000);
    return 10;
#else
    return 0;
#endif
}

}  // namespace

MainWindow::MainWindow(std::string programFolder, Services services, QWidget* parent)
    : MainWindow(PortableFileLocations(programFolder), services, parent) {}

MainWindow::MainWindow(FileLocations locations, Services services, QWidget* parent)
    : QMainWindow(parent),
      locations_(std::move(locations)),
      services_(services),
      toolkitTexts_(std::make_unique<ToolkitTranslations>()) {
    setObjectName(QStringLiteral("mainWindow"));
    pumpClockStepMs_ = CoarseClockStepMs();
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    if (!services_.Fonts) {
        ownFonts_ = std::make_unique<QtFontDialogs>(this);
        services_.Fonts = ownFonts_.get();
    }
    selector_ =
        std::make_unique<TemplateSelector>(locations_.TemplatesFolder, templates_, script_, texts_,
                                           static_cast<TemplateSelectorView&>(*this));

    // Built in this order: menu with its accelerators, timer, context menu, pictures, band
    // with toolbars and selector, pages, status bar.
    commands_ = new WindowCommands(this);
    CreateWindowKeys();
    commands_->BuildMenus(menuBar());
    copyNoticeTimer_ = new QTimer(this);
    copyNoticeTimer_->setObjectName(QStringLiteral("copyNoticeTimer"));
    copyNoticeTimer_->setSingleShot(true);
    copyNoticeTimer_->setInterval(400);
    connect(copyNoticeTimer_, &QTimer::timeout, this, &MainWindow::OnCopyNoticeTimer);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto separator = [central] {
        auto* line = new QFrame(central);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        line->setLineWidth(1);
        return line;
    };
    column->addWidget(separator());
    column->addWidget(CreateBand());
    column->addWidget(separator());
    CreatePages();
    column->addWidget(pages_, 1);
    setCentralWidget(central);

    status_ = new StatusPanels(this);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addWidget(status_, 1);

    ConnectCommands();
    // Paste follows the clipboard whoever changes it.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (!closed_)
            RefreshEditCommands();
    });
    qApp->installEventFilter(this);
    new DialogMnemonics(this);
    FitWindowSize();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::CreateWindowKeys() {
    // Keys without a menu entry, and the two that work whatever the commands' state.
    auto windowKey = [this](QKeySequence keys, const char* name, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    windowKey(QKeySequence(Qt::Key_Escape), "shortcutEscape", [this] { StopConversion(); });
    windowKey(QKeySequence(Qt::Key_Delete), "shortcutDelete",
              [this] { RunEditCommand(EditCommand::Delete); });
    for (int page = 0; page < 4; ++page) {
        const QByteArray name = "shortcutPage" + QByteArray::number(page + 1);
        windowKey(QKeySequence(Qt::CTRL | (Qt::Key_1 + page)), name.constData(),
                  [this, page] { ShowPage(page); });
    }
}

QWidget* MainWindow::CreateBand() {
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("toolBand"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(5, 2, 5, 2);
    row->setSpacing(7);

    auto toolbar = [band](const char* name) {
        auto* bar = new QToolBar(band);
        bar->setObjectName(QLatin1String(name));
        bar->setIconSize(QSize(24, 24));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        return bar;
    };
    QToolBar* editToolbar = toolbar("editToolbar");
    commands_->FillEditToolbar(editToolbar);

    // The selector's label, which screen readers announce it by.
    templateLabel_ = new QLabel(band);
    templateLabel_->setObjectName(QStringLiteral("templateSelectorLabel"));
    templateLabel_->setTextFormat(Qt::PlainText);
    templateBox_ = new QComboBox(band);
    templateBox_->setObjectName(QStringLiteral("templateSelector"));
    templateLabel_->setBuddy(templateBox_);
    templateBox_->setEditable(false);
    templateBox_->setMinimumWidth(97);
    templateBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    templateBox_->installEventFilter(this);
    commands_->SetTemplateSelector(templateBox_);

    QToolBar* conversionToolbar = toolbar("conversionToolbar");
    commands_->FillConversionToolbar(conversionToolbar);

    row->addWidget(editToolbar);
    row->addWidget(templateLabel_);
    row->addWidget(templateBox_);
    row->addWidget(conversionToolbar);
    row->addStretch(1);
    return band;
}

void MainWindow::CreatePages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    // The tab bar is not a stop of the focus ring; Ctrl+Tab is the window's, not the tabs'.
    pages_->setFocusPolicy(Qt::NoFocus);
    pages_->tabBar()->setFocusPolicy(Qt::NoFocus);
    PageHost& host = *this;
    singleFile_ = new SingleFilePage(host, pages_);
    filesPage_ = new FilesListPage(files_, host, pages_);
    textBlock_ = new TextBlockPage(host, pages_);
    email_ = new EmailPage(host, pages_);
    pages_->addTab(singleFile_, QString());
    pages_->addTab(filesPage_, QString());
    pages_->addTab(textBlock_, QString());
    pages_->addTab(email_, QString());
}

void MainWindow::ConnectCommands() {
    const WindowCommands::Actions& a = commands_->Items();
    connect(a.OpenFile, &QAction::triggered, singleFile_, &SingleFilePage::OpenInputFile);
    connect(a.SaveFileAs, &QAction::triggered, singleFile_, &SingleFilePage::SaveOutputAs);
    connect(a.AddFiles, &QAction::triggered, filesPage_, &FilesListPage::AddFiles);
    connect(a.AddFolder, &QAction::triggered, filesPage_, &FilesListPage::AddFolder);
    connect(a.RemoveFromList, &QAction::triggered, filesPage_, &FilesListPage::RemoveFromList);
    connect(a.Options, &QAction::triggered, this, &MainWindow::RunOptionsCommand);
    connect(a.StartConversion, &QAction::triggered, this, &MainWindow::StartConversion);
    connect(a.StopConversion, &QAction::triggered, this, &MainWindow::StopConversion);
    connect(a.TemplatesEditor, &QAction::triggered, this, &MainWindow::RunTemplatesEditor);
    // The close request is queued so that closing always takes the close path.
    connect(a.Exit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
    const std::pair<QAction*, EditCommand> edits[] = {{a.Cut, EditCommand::Cut},
                                                      {a.Copy, EditCommand::Copy},
                                                      {a.Paste, EditCommand::Paste},
                                                      {a.Delete, EditCommand::Delete},
                                                      {a.SelectAll, EditCommand::SelectAll}};
    for (const auto& [action, command] : edits)
        connect(action, &QAction::triggered, this,
                [this, command = command] { RunEditCommand(command); });
    connect(a.WordWrap, &QAction::triggered, this, &MainWindow::ToggleWordWrap);
    connect(a.Font, &QAction::triggered, this, &MainWindow::ChooseEditorFont);
    connect(a.HelpTopics, &QAction::triggered, this, &MainWindow::ShowHelpTopics);
    connect(a.About, &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(a.MakerWeb, &QAction::triggered, this, &MainWindow::OpenMakerWebSite);
    connect(a.ShowNextTip, &QAction::triggered, this, &MainWindow::ShowNextTipCommand);

    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnPageChanged);
    connect(templateBox_, &QComboBox::activated, this,
            [this](int index) { selector_->SelectTemplate(index); });
}

QSize MainWindow::DesignedSize() {
    // The reference client area, or more where the texts of the language need it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Texts changed before the window was shown leave stale sizes in the layouts.
    for (QWidget* child : findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    if (QLayout* l = layout()) {
        l->invalidate();
        l->activate();
    }
    const int chrome = menuBar()->sizeHint().height();
    QSize size = sizeHint().expandedTo(QSize(kClientSize.width(), kClientSize.height() + chrome));
    // A small screen (or a large scale factor) gets as much of it as there is.
    if (const QScreen* shown = screen()) {
        // Before the first showing the frame is unknown: room for a usual title bar and border.
        const QSize frame = (frameGeometry().size() - geometry().size()).expandedTo(QSize(8, 40));
        size = size.boundedTo(shown->availableGeometry().size() - frame);
    }
    // Never less than the layouts need, whatever the screen.
    return size.expandedTo(minimumSizeHint()).expandedTo(minimumSize());
}

void MainWindow::FitWindowSize() {
    // Opens at the designed size and takes the new language's one at a language change, so a
    // window that widened for longer texts narrows again; a size the user chose stays, grown
    // only as far as the layouts need. The size is looked at before the layouts are asked,
    // since they grow the window to the new minimum.
    const bool userSized = isVisible() && fittedSize_.isValid() && size() != fittedSize_;
    const QSize designed = DesignedSize();
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (userSized) {
        resize(size().expandedTo(minimumSizeHint()));
        return;
    }
    resize(designed);
    fittedSize_ = size();
}

WindowPage* MainWindow::Page(int page) const {
    const std::array<WindowPage*, 4> pages = {singleFile_, filesPage_, textBlock_, email_};
    return pages[static_cast<std::size_t>(page)];
}

void MainWindow::SetStatusText(int panel, const std::string& text) {
    if (panel >= 0 && panel < StatusPanels::kPanelCount)
        statusWords_[static_cast<std::size_t>(panel)] = nullptr;
    status_->SetText(panel, text);
}

void MainWindow::SetStatusWords(int panel, StatusWords words) {
    const std::string text = words ? words(texts_) : std::string();
    SetStatusText(panel, text);
    if (panel >= 0 && panel < StatusPanels::kPanelCount)
        statusWords_[static_cast<std::size_t>(panel)] = std::move(words);
}

QString MainWindow::StatusText(int panel) const {
    return status_->Text(panel);
}

bool MainWindow::IsConverting() const {
    return commands_->Busy();
}

void MainWindow::ShowPage(int page) {
    if (page < kSingleFilePage || page > kEmailPage)
        return;
    shownPage_ = page;
    pages_->setCurrentIndex(page);
    ActivatePage(page);
}

void MainWindow::OnPageChanged(int index) {
    shownPage_ = index;
    ActivatePage(index);
    if (index == kTextBlockPage)
        textBlock_->RestoreEditorFocus();
}

void MainWindow::ActivatePage(int page) {
    if (page < kSingleFilePage || page > kEmailPage)
        return;
    activePage_ = page;
    WindowPage* shown = Page(page);
    const PageFacts facts{shown->StartReady(), filesPage_->RemoveReady(),
                          textBlock_->InputHasText(), ClipboardHoldsText()};
    commands_->ApplyPage(page, facts);
    status_->ProgressBar()->setVisible(page == kSingleFilePage);
    shown->Activate();
}

void MainWindow::ShowTemplateStatusIfAny() {
    if (!templates_.TemplateNames.empty())
        SetStatusWords(4, [this](const UiStrings&) { return selector_->TemplateStatusText(); });
}

void MainWindow::ApplyInterfaceTexts() {
    // Qt's own texts first, so that the captions set below are not retranslated over.
    toolkitTexts_->Apply(languages_.Locale);
    // Menu items and toolbar hints, tab captions, then the pages' captions, the placeholder
    // swap and the list's context menu.
    commands_->ApplyTexts(texts_);
    templateLabel_->setText(ToQString(texts_.Text(TextKey::ScriptTemplateName)));
    templateBox_->setAccessibleName(templateLabel_->text());
    status_->ProgressBar()->setAccessibleName(ToQString(texts_.Text(TextKey::ConversionProgress)));
    // The toolbar buttons are named by their captions; their keys go to the description.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        const QAction* action = button->defaultAction();
        if (!action)
            continue;
        button->setAccessibleName(action->iconText());
        button->setAccessibleDescription(action->shortcut().toString(QKeySequence::NativeText));
    }
    const TextKey tabKeys[4] = {TextKey::SingleFile, TextKey::FilesList, TextKey::TextBlock,
                                TextKey::EmailToJavaScript};
    for (int i = 0; i < 4; ++i)
        pages_->setTabText(i, EscapeMnemonics(ToQString(texts_.Text(tabKeys[i]))));
    for (int i = 0; i < 4; ++i)
        Page(i)->ApplyTexts(texts_);
    if (progressDialog_)
        progressDialog_->ApplyTexts(texts_);
    // Status panels that show words of the texts are worded anew; the others keep theirs (a
    // page that shows no template status keeps its panel empty).
    for (int panel = 0; panel < StatusPanels::kPanelCount; ++panel)
        if (const StatusWords& words = statusWords_[static_cast<std::size_t>(panel)])
            status_->SetText(panel, words(texts_));
    RefreshKeyIndicators();
    ReloadTipsForLanguage();

    FitWindowSize();
}

void MainWindow::OnCopyNoticeTimer() {
    if (activePage_ == kTextBlockPage)
        textBlock_->RemoveOutputSelection();
    else if (activePage_ == kEmailPage)
        email_->RemoveOutputSelection();
    copyNoticeTimer_->stop();
    SetStatusWords(0,
                   [](const UiStrings& texts) { return texts.Text(TextKey::CopiedToClipboard); });
}

void MainWindow::StartCopyNoticeTimer() {
    copyNoticeTimer_->start();
}

void MainWindow::RefreshKeyIndicators() {
    const bool quiet = activePage_ == kSingleFilePage || activePage_ == kFilesListPage;
    SetStatusText(2, {});
    SetStatusText(3, quiet ? std::string() : "  " + texts_.Text(TextKey::OverwriteIndicator));
    if (numLockOn_ && !quiet)
        SetStatusText(2, " " + texts_.Text(TextKey::NumLockIndicator));
    if (insertMode_ && !quiet)
        SetStatusText(3, "  " + texts_.Text(TextKey::InsertIndicator));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && IsInsideWindow(watched)) {
        if (FilterKeyPress(watched, static_cast<QKeyEvent*>(event)))
            return true;
    } else if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
               IsInsideWindow(watched)) {
        if (TakeDroppedUrls(static_cast<QDropEvent*>(event), type == QEvent::Drop))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::IsInsideWindow(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this;
}

bool MainWindow::FilterKeyPress(QObject* watched, const QKeyEvent* key) {
    if (HandleTabKey(watched, key))
        return true;
    if (FollowKeyboardToggles(key))
        return true;
    return HandleSelectorKey(watched, key);
}

bool MainWindow::FollowKeyboardToggles(const QKeyEvent* key) {
    if (key->isAutoRepeat())
        return false;
    // Qt cannot read the keyboard's toggles, so the window follows the keys it sees.
    if (key->key() == Qt::Key_Insert && !(key->modifiers() & ~Qt::KeypadModifier)) {
        // One typing mode for the two Text Block editors; the e-mail editor always inserts.
        // The editors do not toggle a mode of their own.
        insertMode_ = !insertMode_;
        textBlock_->SetOverwriteMode(!insertMode_);
        RefreshKeyIndicators();
        return true;
    }
    if (key->key() == Qt::Key_NumLock) {
        numLockOn_ = !numLockOn_;
        RefreshKeyIndicators();
    } else if (key->modifiers() & Qt::KeypadModifier) {
        FollowKeypadKey(key->key());
    }
    return false;
}

void MainWindow::FollowKeypadKey(int key) {
    // A keypad digit means Num Lock is on; a keypad movement key that it is off.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        numLockOn_ = true;
    else if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
             key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
             key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        numLockOn_ = false;
}

bool MainWindow::HandleSelectorKey(QObject* watched, const QKeyEvent* key) {
    if (watched != templateBox_ || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    SelectorKey which = SelectorKey::Other;
    if (key->key() == Qt::Key_Up)
        which = SelectorKey::Up;
    else if (key->key() == Qt::Key_Down)
        which = SelectorKey::Down;
    return which != SelectorKey::Other &&
           selector_->HandleSelectorKey(which) == SelectorKeyOutcome::Handled;
}

bool MainWindow::TakeDroppedUrls(QDropEvent* drop, bool dropped) {
    const QMimeData* data = drop->mimeData();
    if (!data || !data->hasUrls())
        return false;
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(ToStdString(url.toLocalFile()));
    if (paths.empty())
        return false;
    // Files dropped anywhere on the window belong to the window, not to a field.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (dropped)
        HandleDroppedPaths(paths);
    return true;
}

void MainWindow::HandleDroppedPaths(const std::vector<std::string>& paths) {
    if (activePage_ == kTextBlockPage || activePage_ == kEmailPage)
        return;
    std::vector<std::string> html;
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        if (IsExistingFolder(path))
            folders.push_back(path);
        else if (IsHtmlFile(path))
            html.push_back(path);
    }
    if (!html.empty())
        Page(activePage_)->TakeDroppedFiles(html);
    if (!folders.empty())
        Page(activePage_)->TakeDroppedFolders(folders);
}

ManualHelp MainWindow::Manual() {
    return {locations_.ManualFile, locations_.HelpFile, services_.Desktop, services_.Prompts,
            texts_};
}

void MainWindow::ShowHelpTopics() {
    Manual().Open(PageManualSection(activePage_));
}

void MainWindow::OpenMakerWebSite() {
    services_.Desktop.OpenWebAddress(kMakerWebAddress);
}

std::vector<std::string> MainWindow::TipsFiles() const {
    return LanguageTipsFiles(languages_, locations_.TipsFiles);
}

void MainWindow::ShowNextTipCommand() {
    RunTipStep(tips_, ChooseTipsFile(TipsFiles()), settings_.NumberTips, *singleFile_);
    ShowPage(kSingleFilePage);
}

void MainWindow::ReloadTipsForLanguage() {
    // Before start-up has read the tips there is nothing to replace.
    if (tipsFile_.empty())
        return;
    tipsFile_ = ChooseTipsFile(TipsFiles());
    tips_ = TipsState{};
    // A missing file disabled the tips; the new language's may be there.
    commands_->Items().ShowNextTip->setEnabled(true);
    singleFile_->EnableTips();
    if (LoadTips(tips_, tipsFile_, *singleFile_) != TipsLoadResult::Loaded)
        return;
    // The tip shown stays the same one, in the new language.
    int before = settings_.NumberTips - 1;
    if (ShowNextTip(tips_, before, *singleFile_))
        settings_.NumberTips = before;
}

void MainWindow::ToggleWordWrap() {
    textBlock_->SetWordWrap(commands_->Items().WordWrap->isChecked());
}

void MainWindow::RunEditCommand(EditCommand command) {
    // The edit commands act on the focused field of the page shown.
    Page(activePage_)->RunEditCommand(command);
}

void MainWindow::RefreshEditCommands() {
    if (activePage_ == kTextBlockPage || activePage_ == kEmailPage)
        Page(activePage_)->RunEditCommand(std::nullopt);
}

void MainWindow::ChooseEditorFont() {
    EditorFontChoice preset;
    preset.Name = settings_.FontName;
    preset.Height = settings_.FontHeight;
    preset.Color = settings_.FontColor;
    preset.Charset = settings_.FontCharset;
    preset.Bold = settings_.FontBold == 1;
    preset.Italic = settings_.FontItalic == 1;
    const std::optional<EditorFontChoice> chosen = services_.Fonts->ChooseFont(preset);
    if (!chosen)
        return;
    settings_.FontColor = chosen->Color;
    settings_.FontHeight = chosen->Height;
    settings_.FontName = chosen->Name;
    settings_.FontCharset = chosen->Charset;
    // Underline and strike-out are not kept.
    settings_.FontBold = chosen->Bold ? 1 : 0;
    settings_.FontItalic = chosen->Italic ? 1 : 0;
    for (int page = 0; page < 4; ++page)
        Page(page)->ApplyEditorFont(settings_);
}

bool MainWindow::HandleTabKey(QObject* watched, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    // Only the window's own controls: a combo box's popup or a dialog keeps its Tab.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget != QApplication::focusWidget() || widget->window() != this)
        return false;
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    // Tab alone types a tab character in the Text Block editors.
    if (textBlock_->IsEditor(widget) && key->key() == Qt::Key_Tab && held == Qt::NoModifier)
        return false;
    MoveFocus(held);
    return true;
}

void MainWindow::MoveFocus(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)) {
        const int step = held == Qt::ControlModifier ? 1 : 3;
        const int page = (activePage_ + step) % 4;
        ShowPage(page);
        if (page == kFilesListPage)
            filesPage_->FocusListAtFirstFile();
        return;
    }
    // The ring: the template selector, then the stops of the page shown.
    std::vector<QWidget*> ring;
    if (templateBox_->isEnabled())
        ring.push_back(templateBox_);
    for (QWidget* stop : Page(activePage_)->FocusStops())
        ring.push_back(stop);
    if (ring.empty())
        return;
    const int count = static_cast<int>(ring.size());
    int at = -1;
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < count && focus; ++i)
        if (ring[static_cast<std::size_t>(i)] == focus ||
            ring[static_cast<std::size_t>(i)]->isAncestorOf(focus))
            at = i;
    const bool backwards = held == Qt::ShiftModifier;
    int next = 0;
    if (at < 0)
        next = backwards ? count - 1 : 0;
    else
        next = backwards ? (at + count - 1) % count : (at + 1) % count;
    ring[static_cast<std::size_t>(next)]->setFocus(backwards ? Qt::BacktabFocusReason
                                                             : Qt::TabFocusReason);
}

// Start Conversion, the Stop commands and the event pump.

void MainWindow::StopConversion() {
    stopRequested_ = true;
}

void MainWindow::ClearStopRequest() {
    stopRequested_ = false;
    lastPumpMs_ = -1;
}

void MainWindow::ProcessPendingEvents() {
    // The engine calls this for every line and every tag; handling events that often would
    // cost more than the conversion, and 20 ms keep the window responsive and the stop quick.
    // The clock's step is taken off, so that no more than 20 ms pass between pumps.
    const qint64 now = CoarseMilliseconds();
    if (lastPumpMs_ >= 0 && now - lastPumpMs_ < kPumpIntervalMs - pumpClockStepMs_)
        return;
    ++pumpCount_;
    ++pumpDepth_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --pumpDepth_;
    lastPumpMs_ = CoarseMilliseconds();
}

void MainWindow::StartConversion() {
    if (commands_->Busy())
        return;
    // The busy state: Start off, Stop on, busy pointer, the stop flag cleared.
    commands_->BeginBusy();
    setCursor(Qt::BusyCursor);
    ClearStopRequest();
    statusAfterRun_ = nullptr;

    // The page's work.
    Page(activePage_)->RunConversion();

    // Back to idle, with the page's word on how the run went.
    SetStatusWords(0, std::move(statusAfterRun_));
    statusAfterRun_ = nullptr;
    unsetCursor();
    progress_ = nullptr;
    commands_->EndBusy();
    // Start follows what the page holds now (a list emptied, an address changed during the run).
    commands_->SetStartEnabled(Page(activePage_)->StartReady());
}

Platform& MainWindow::Desktop() {
    return services_.Desktop;
}

FileDialogs& MainWindow::Dialogs() {
    return services_.Dialogs;
}

WindowPrompts& MainWindow::Prompts() {
    return services_.Prompts;
}

PercentBar* MainWindow::ProgressBar() {
    return status_->ProgressBar();
}

}  // namespace velorith
