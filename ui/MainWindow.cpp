#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "ui/CodeEditor.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/Icons.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"
#include "ui/TextBlockPage.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// The client area of the reference layout; the window never gets smaller.
constexpr QSize kClientSize(632, 434);

// A top-level menu caption shorter than five characters gets a blank on each side.
QString MenuCaption(const std::string& text) {
    QString caption = EscapeMnemonics(ToQString(text));
    if (text.size() < 5)
        caption = QLatin1Char(' ') + caption + QLatin1Char(' ');
    return caption;
}

QAction* MakeAction(QObject* parent, const char* objectName) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    action->setIconVisibleInMenu(false);
    return action;
}

}  // namespace

MainWindow::MainWindow(std::string programFolder, Services services, QWidget* parent)
    : QMainWindow(parent), programFolder_(std::move(programFolder)), services_(services) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    selector_ = std::make_unique<TemplateSelector>(programFolder_, templates_, script_, texts_,
                                                   static_cast<TemplateSelectorView&>(*this));

    // Built in this order: menu with its accelerators, timer, context menu, pictures, band
    // with toolbars and selector, pages, status bar.
    CreateActions();
    CreateMenus();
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
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(status_, 1);

    ConnectCommands();
    qApp->installEventFilter(this);
    FitWindowSize();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::CreateActions() {
    openFile_ = MakeAction(this, "actionOpenFile");
    openFile_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    saveFileAs_ = MakeAction(this, "actionSaveFileAs");
    saveFileAs_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addFiles_ = MakeAction(this, "actionAddFiles");
    addFiles_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    addFiles_->setIcon(ToolbarIcon(0));
    addFolder_ = MakeAction(this, "actionAddFolder");
    addFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    addFolder_->setIcon(ToolbarIcon(1));
    removeFromList_ = MakeAction(this, "actionRemoveFromList");
    removeFromList_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    removeFromList_->setIcon(ToolbarIcon(2));
    options_ = MakeAction(this, "actionOptions");
    options_->setShortcuts(QList<QKeySequence>{
        QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
    options_->setIcon(ToolbarIcon(12));
    startConversion_ = MakeAction(this, "actionStartConversion");
    startConversion_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    startConversion_->setIcon(ToolbarIcon(10));
    // Escape is a window-wide key of its own (always active), not this item's accelerator.
    stopConversion_ = MakeAction(this, "actionStopConversion");
    stopConversion_->setIcon(ToolbarIcon(11));
    templatesEditor_ = MakeAction(this, "actionTemplatesEditor");
    templatesEditor_->setIcon(ToolbarIcon(9));
    exit_ = MakeAction(this, "actionExit");
    exit_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Cut, Copy and Paste keys are handled by the fields themselves.
    cut_ = MakeAction(this, "actionCut");
    cut_->setIcon(ToolbarIcon(3));
    copy_ = MakeAction(this, "actionCopy");
    copy_->setIcon(ToolbarIcon(4));
    paste_ = MakeAction(this, "actionPaste");
    paste_->setIcon(ToolbarIcon(5));
    delete_ = MakeAction(this, "actionDelete");
    selectAll_ = MakeAction(this, "actionSelectAll");
    selectAll_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    wordWrap_ = MakeAction(this, "actionWordWrap");
    wordWrap_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    wordWrap_->setCheckable(true);
    font_ = MakeAction(this, "actionFont");
    font_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    font_->setIcon(ToolbarIcon(6));
    helpTopics_ = MakeAction(this, "actionHelpTopics");
    helpTopics_->setShortcut(QKeySequence(Qt::Key_F1));
    about_ = MakeAction(this, "actionAbout");
    about_->setShortcut(QKeySequence(Qt::Key_F2));
    makerWeb_ = MakeAction(this, "actionMakerWeb");
    makerWeb_->setText(QString::fromLatin1(kMakerWebItem));
    showNextTip_ = MakeAction(this, "actionShowNextTip");
    showNextTip_->setShortcut(QKeySequence(Qt::Key_F3));

    // Keys without a menu entry, and the two that work whatever the commands' state.
    auto windowKey = [this](QKeySequence keys, const char* name, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setObjectName(QLatin1String(name));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    windowKey(QKeySequence(Qt::Key_Escape), "shortcutEscape", [this] { StopConversion(); });
    windowKey(QKeySequence(Qt::Key_Delete), "shortcutDelete", [this] { RunEditCommand(17); });
    for (int page = 0; page < 4; ++page) {
        const QByteArray name = "shortcutPage" + QByteArray::number(page + 1);
        windowKey(QKeySequence(Qt::CTRL | (Qt::Key_1 + page)), name.constData(),
                  [this, page] { ShowPage(page); });
    }
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [bar](const char* name) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        return m;
    };
    menus_[0] = menu("menuFile");
    menus_[0]->addActions({openFile_, saveFileAs_});
    menus_[0]->addSeparator();
    menus_[0]->addActions({addFiles_, addFolder_, removeFromList_});
    menus_[0]->addSeparator();
    menus_[0]->addAction(options_);
    menus_[0]->addSeparator();
    menus_[0]->addActions({startConversion_, stopConversion_});
    menus_[0]->addSeparator();
    menus_[0]->addAction(templatesEditor_);
    menus_[0]->addSeparator();
    menus_[0]->addAction(exit_);
    menus_[1] = menu("menuEdit");
    menus_[1]->addActions({cut_, copy_, paste_, delete_});
    menus_[1]->addSeparator();
    menus_[1]->addAction(selectAll_);
    menus_[2] = menu("menuView");
    menus_[2]->addActions({wordWrap_, font_});
    menus_[3] = menu("menuHelp");
    menus_[3]->addActions({helpTopics_, about_});
    menus_[3]->addSeparator();
    menus_[3]->addAction(makerWeb_);
    menus_[3]->addSeparator();
    menus_[3]->addAction(showNextTip_);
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
    editToolbar_ = toolbar("editToolbar");
    editToolbar_->addActions({addFiles_, addFolder_, removeFromList_});
    editToolbar_->addSeparator();
    editToolbar_->addActions({cut_, copy_, paste_});
    editToolbar_->addSeparator();
    editToolbar_->addAction(font_);
    editToolbar_->addSeparator();

    templateBox_ = new QComboBox(band);
    templateBox_->setObjectName(QStringLiteral("templateSelector"));
    templateBox_->setEditable(false);
    templateBox_->setMinimumWidth(97);
    templateBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    templateBox_->installEventFilter(this);

    conversionToolbar_ = toolbar("conversionToolbar");
    conversionToolbar_->addAction(templatesEditor_);
    conversionToolbar_->addSeparator();
    conversionToolbar_->addActions({startConversion_, stopConversion_});
    conversionToolbar_->addSeparator();
    conversionToolbar_->addAction(options_);

    row->addWidget(editToolbar_);
    row->addWidget(templateBox_);
    row->addWidget(conversionToolbar_);
    row->addStretch(1);
    return band;
}

void MainWindow::CreatePages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    singleFile_ = new SingleFilePage(pages_);
    filesPage_ = new FilesListPage(files_, services_.Desktop, pages_);
    textBlock_ = new TextBlockPage(pages_);
    email_ = new EmailPage(pages_);
    pages_->addTab(singleFile_, QString());
    pages_->addTab(filesPage_, QString());
    pages_->addTab(textBlock_, QString());
    pages_->addTab(email_, QString());
}

void MainWindow::ConnectCommands() {
    connect(openFile_, &QAction::triggered, this, &MainWindow::OpenInputFile);
    connect(saveFileAs_, &QAction::triggered, this, &MainWindow::SaveOutputAs);
    connect(addFiles_, &QAction::triggered, this, &MainWindow::AddFiles);
    connect(addFolder_, &QAction::triggered, this, &MainWindow::AddFolder);
    connect(removeFromList_, &QAction::triggered, this, &MainWindow::RemoveFromList);
    connect(options_, &QAction::triggered, this, [this] { ShowPlaceholderNotice(7); });
    connect(startConversion_, &QAction::triggered, this, &MainWindow::StartConversion);
    connect(stopConversion_, &QAction::triggered, this, &MainWindow::StopConversion);
    connect(templatesEditor_, &QAction::triggered, this, [this] { ShowPlaceholderNotice(10); });
    // The close request is queued so that closing always takes the close path.
    connect(exit_, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
    connect(cut_, &QAction::triggered, this, [this] { RunEditCommand(14); });
    connect(copy_, &QAction::triggered, this, [this] { RunEditCommand(15); });
    connect(paste_, &QAction::triggered, this, [this] { RunEditCommand(16); });
    connect(delete_, &QAction::triggered, this, [this] { RunEditCommand(17); });
    connect(selectAll_, &QAction::triggered, this, [this] { RunEditCommand(13); });
    connect(wordWrap_, &QAction::triggered, this, &MainWindow::ToggleWordWrap);
    connect(font_, &QAction::triggered, this, [this] { ShowPlaceholderNotice(22); });
    connect(helpTopics_, &QAction::triggered, this, &MainWindow::ShowHelpTopics);
    connect(about_, &QAction::triggered, this, [this] { ShowPlaceholderNotice(26); });
    connect(makerWeb_, &QAction::triggered, this, &MainWindow::OpenMakerWebSite);
    connect(showNextTip_, &QAction::triggered, this, &MainWindow::ShowNextTipCommand);

    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::OnPageChanged);
    connect(templateBox_, &QComboBox::activated, this,
            [this](int index) { selector_->SelectTemplate(index); });

    connect(singleFile_, &SingleFilePage::InputButtonClicked, this, &MainWindow::OpenInputFile);
    connect(singleFile_, &SingleFilePage::OutputButtonClicked, this, &MainWindow::SaveOutputAs);
    connect(singleFile_, &SingleFilePage::LinkClicked, this, &MainWindow::OpenMakerWebSite);

    connect(filesPage_, &FilesListPage::ListPressed, this, [this](bool hit) {
        removeFromList_->setEnabled(activePage_ == kFilesListPage && hit);
    });
    connect(filesPage_, &FilesListPage::OpenRequested, this, &MainWindow::OpenListedFile);
    connect(filesPage_, &FilesListPage::RemoveRequested, this, &MainWindow::RemoveFromList);

    CodeEditor* input = textBlock_->InputEditor();
    CodeEditor* output = textBlock_->OutputEditor();
    connect(input, &CodeEditor::textChanged, this, [this, input] {
        if (activePage_ == kTextBlockPage)
            SetStartEnabled(!input->document()->isEmpty());
        lastTextBlockEditor_ = TextBlockEditor::Input;
    });
    connect(output, &CodeEditor::textChanged, this,
            [this] { lastTextBlockEditor_ = TextBlockEditor::Output; });
    connect(input, &CodeEditor::MouseReleased, this, [this, output] {
        lastTextBlockEditor_ = TextBlockEditor::Input;
        if (output->HasSelectedText())
            output->RemoveSelection();
        RunEditCommand(0);
    });
    connect(output, &CodeEditor::MouseReleased, this, [this, input] {
        lastTextBlockEditor_ = TextBlockEditor::Output;
        if (input->HasSelectedText())
            input->RemoveSelection();
        RunEditCommand(0);
    });
    connect(email_->OutputEditor(), &CodeEditor::MouseReleased, this, [this] {
        RunEditCommand(0);
        if (!email_->OutputEditor()->document()->isEmpty())
            selectAll_->setEnabled(true);
    });
    connect(email_, &EmailPage::AddressEdited, this, &MainWindow::OnAddressEdited);
    connect(email_, &EmailPage::AddressStepRequested, this, &MainWindow::OnAddressStep);
    auto followSelection = [this](auto* box) {
        if (activePage_ != kEmailPage)
            return;
        email_->OutputEditor()->RemoveSelection();
        cut_->setEnabled(box->hasSelectedText());
        copy_->setEnabled(box->hasSelectedText());
    };
    connect(email_->AddressBox()->lineEdit(), &QLineEdit::selectionChanged, this,
            [this, followSelection] { followSelection(email_->AddressBox()->lineEdit()); });
    connect(email_->LinkTextBox(), &QLineEdit::selectionChanged, this,
            [this, followSelection] { followSelection(email_->LinkTextBox()); });
    connect(email_->SubjectBox(), &QLineEdit::selectionChanged, this,
            [this, followSelection] { followSelection(email_->SubjectBox()); });
}

void MainWindow::FitWindowSize() {
    // Fixed size: the reference client area, or more where the texts of the language need it.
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
    setFixedSize(size);
}

void MainWindow::SetStatusText(int panel, const std::string& text) {
    status_->SetText(panel, text);
}

QString MainWindow::StatusText(int panel) const {
    return status_->Text(panel);
}

void MainWindow::SetStartEnabled(bool on) {
    startConversion_->setEnabled(on && !converting_);
}

void MainWindow::SetStopEnabled(bool on) {
    stopConversion_->setEnabled(on || converting_);
}

bool MainWindow::SingleFileReady() const {
    return IsExistingFile(ToStdString(singleFile_->InputField()->text())) &&
           !singleFile_->OutputField()->text().isEmpty();
}

bool MainWindow::ClipboardHoldsText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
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
    if (index == kTextBlockPage && lastTextBlockEditor_ == TextBlockEditor::Output)
        textBlock_->OutputEditor()->setFocus();
}

void MainWindow::ActivatePage(int page) {
    if (page < kSingleFilePage || page > kEmailPage)
        return;
    activePage_ = page;
    const bool single = page == kSingleFilePage;
    const bool list = page == kFilesListPage;
    const bool block = page == kTextBlockPage;
    const bool mail = page == kEmailPage;
    const bool inputHasText = !textBlock_->InputEditor()->document()->isEmpty();

    openFile_->setEnabled(single);
    saveFileAs_->setEnabled(single);
    addFiles_->setEnabled(list);
    addFolder_->setEnabled(list);
    removeFromList_->setEnabled(list && !files_.empty() && filesPage_->HasSelection());
    if (single)
        SetStartEnabled(SingleFileReady());
    else if (list)
        SetStartEnabled(!files_.empty());
    else if (block)
        SetStartEnabled(inputHasText);
    else
        SetStartEnabled(false);
    SetStopEnabled(false);
    templatesEditor_->setEnabled(!mail);
    templateBox_->setEnabled(!mail);
    cut_->setEnabled(block && inputHasText);
    copy_->setEnabled(block && inputHasText);
    delete_->setEnabled(block && inputHasText);
    paste_->setEnabled((block || mail) && ClipboardHoldsText());
    selectAll_->setEnabled(list);
    wordWrap_->setEnabled(block);
    font_->setEnabled(block || mail);
    status_->ProgressBar()->setVisible(single);

    switch (page) {
        case kSingleFilePage:
            SetStatusText(0, {});
            SetStatusText(2, {});
            SetStatusText(3, {});
            ShowTemplateStatusIfAny();
            break;
        case kFilesListPage:
            ShowListCount();
            SetStatusText(2, {});
            SetStatusText(3, {});
            ShowTemplateStatusIfAny();
            break;
        case kTextBlockPage:
            textBlock_->InputEditor()->setFocus();
            SetStatusText(0, {});
            SetStatusText(2, {});
            SetStatusText(3, " OVR");
            if (numLockOn_)
                SetStatusText(2, " NUM");
            if (insertMode_)
                SetStatusText(3, "  INS");
            ShowTemplateStatusIfAny();
            break;
        case kEmailPage:
            email_->AddressBox()->setFocus();
            email_->OutputEditor()->RemoveSelection();
            for (int panel : {0, 2, 3, 4})
                SetStatusText(panel, {});
            RefreshEmailStartCommand(*this);
            break;
    }
}

void MainWindow::ShowTemplateStatusIfAny() {
    if (!templates_.TemplateNames.empty())
        SetStatusText(4, selector_->TemplateStatusText());
}

void MainWindow::ApplyInterfaceTexts() {
    const auto text = [this](int key) { return ToQString(texts_.Text(key)); };
    const auto item = [this](QAction* action, int key, const char* keys) {
        QString caption = EscapeMnemonics(ToQString(texts_.Text(key)));
        if (keys)
            caption += QLatin1Char('\t') + QLatin1String(keys);
        action->setText(caption);
    };

    // 1. Top-level menu captions.
    const int menuKeys[4] = {1, 12, 20, 24};
    for (int i = 0; i < 4; ++i)
        menus_[i]->setTitle(MenuCaption(texts_.Text(menuKeys[i])));
    // 2. Menu items with their shortcut texts.
    item(openFile_, 2, "Ctrl+O");
    item(saveFileAs_, 3, "Ctrl+S");
    item(addFiles_, 4, "Ctrl+I");
    item(addFolder_, 5, "Ctrl+D");
    item(removeFromList_, 6, "Ctrl+Del");
    item(options_, 7, "Ctrl+Enter");
    item(startConversion_, 8, "Ctrl+R");
    item(stopConversion_, 9, "Esc");
    item(templatesEditor_, 10, nullptr);
    item(exit_, 11, "Alt+F4");
    item(selectAll_, 13, "Ctrl+A");
    item(cut_, 14, "Ctrl+X");
    item(copy_, 15, "Ctrl+C");
    item(paste_, 16, "Ctrl+V");
    item(delete_, 17, "Del");
    item(wordWrap_, 21, "Ctrl+W");
    item(font_, 22, "Ctrl+F");
    item(helpTopics_, 25, "F1");
    item(about_, 26, "F2");
    item(showNextTip_, 27, "F3");
    // 3. Tab captions.
    const int tabKeys[4] = {28, 32, 36, 39};
    for (int i = 0; i < 4; ++i)
        pages_->setTabText(i, EscapeMnemonics(text(tabKeys[i])));
    // 4. to 6. Labels, the promotion line (centred again by its layout), the list columns,
    // group captions and the check box label.
    singleFile_->SetTexts(text(29), text(30), text(98), text(31));
    textBlock_->SetTexts(text(37), text(38));
    email_->SetTexts(text(40), text(41), text(42), text(43), text(45));
    // 7. The placeholder swap in the link text and subject boxes.
    email_->SwapPlaceholder(ToQString(appliedPlaceholder_), text(44));
    appliedPlaceholder_ = texts_.Text(44);
    // 8. Toolbar hints.
    const std::pair<QAction*, int> hints[] = {
        {addFiles_, 4},        {addFolder_, 5},      {removeFromList_, 6}, {cut_, 14},
        {copy_, 15},           {paste_, 16},         {font_, 22},          {templatesEditor_, 10},
        {startConversion_, 8}, {stopConversion_, 9}, {options_, 7}};
    for (const auto& [action, key] : hints)
        action->setToolTip(text(key));
    // 9. The list's context menu and column headers.
    filesPage_->SetTexts({text(33), text(34), text(35)}, text(53), text(6));
    // 10. Status panels that show texts.
    ShowTemplateStatusIfAny();
    if (shownPage_ == kFilesListPage)
        ShowListCount();

    FitWindowSize();
}

void MainWindow::OnCopyNoticeTimer() {
    if (activePage_ == kTextBlockPage)
        textBlock_->OutputEditor()->RemoveSelection();
    else if (activePage_ == kEmailPage)
        email_->OutputEditor()->RemoveSelection();
    copyNoticeTimer_->stop();
    SetStatusText(0, texts_.Text(51));
}

void MainWindow::StartCopyNoticeTimer() {
    copyNoticeTimer_->start();
}

void MainWindow::RefreshKeyIndicators() {
    const bool quiet = activePage_ == kSingleFilePage || activePage_ == kFilesListPage;
    SetStatusText(2, {});
    SetStatusText(3, quiet ? std::string() : std::string("  OVR"));
    if (numLockOn_ && !quiet)
        SetStatusText(2, " NUM");
    if (insertMode_ && !quiet)
        SetStatusText(3, "  INS");
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto insideWindow = [this, watched] {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == this;
    };
    if (type == QEvent::KeyPress && insideWindow()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            // Qt cannot read the keyboard's toggles, so the window follows the keys it sees.
            if (key->key() == Qt::Key_Insert && !(key->modifiers() & ~Qt::KeypadModifier)) {
                // One typing mode for the two Text Block editors; the e-mail editor always
                // inserts. The editors do not toggle a mode of their own.
                insertMode_ = !insertMode_;
                textBlock_->InputEditor()->setOverwriteMode(!insertMode_);
                textBlock_->OutputEditor()->setOverwriteMode(!insertMode_);
                RefreshKeyIndicators();
                return true;
            } else if (key->key() == Qt::Key_NumLock) {
                numLockOn_ = !numLockOn_;
                RefreshKeyIndicators();
            } else if (key->modifiers() & Qt::KeypadModifier) {
                // A keypad digit means Num Lock is on; a keypad movement key that it is off.
                const int k = key->key();
                if (k >= Qt::Key_0 && k <= Qt::Key_9)
                    numLockOn_ = true;
                else if (k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Left ||
                         k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down ||
                         k == Qt::Key_PageUp || k == Qt::Key_PageDown)
                    numLockOn_ = false;
            }
        }
        if (watched == templateBox_ && !(key->modifiers() & ~Qt::KeypadModifier)) {
            SelectorKey which = SelectorKey::Other;
            if (key->key() == Qt::Key_Up)
                which = SelectorKey::Up;
            else if (key->key() == Qt::Key_Down)
                which = SelectorKey::Down;
            if (which != SelectorKey::Other &&
                selector_->HandleSelectorKey(which) == SelectorKeyOutcome::Handled)
                return true;
        }
    } else if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
               insideWindow()) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        if (data && data->hasUrls()) {
            std::vector<std::string> paths;
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    paths.push_back(ToStdString(url.toLocalFile()));
            if (!paths.empty()) {
                // Files dropped anywhere on the window belong to the window, not to a field.
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                if (type == QEvent::Drop)
                    HandleDroppedPaths(paths);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowHelpTopics() {
    const std::string help = programFolder_ + kHelpFileName;
    if (IsExistingFile(help)) {
        services_.Desktop.OpenFileWithDefaultProgram(help);
        return;
    }
    services_.Prompts.ShowErrorMessage(
        PutNameInText(texts_.Text(97), kHelpFileName, NameWithoutPlaceholder::After));
}

void MainWindow::OpenMakerWebSite() {
    services_.Desktop.OpenWebAddress(kMakerWebAddress);
}

void MainWindow::ShowNextTipCommand() {
    RunTipStep(tips_, programFolder_ + kTipsFileName, settings_.NumberTips,
               static_cast<TipPanelView&>(*this));
    ShowPage(kSingleFilePage);
}

void MainWindow::ShowPlaceholderNotice(int key) {
    // Commands whose dialogs are not built yet say so instead of doing nothing.
    services_.Prompts.ShowNotice("\"" + texts_.Text(key) + "\" is not available yet.");
}

void MainWindow::ToggleWordWrap() {
    const bool wrap = wordWrap_->isChecked();
    textBlock_->InputEditor()->SetWordWrap(wrap);
    textBlock_->OutputEditor()->SetWordWrap(wrap);
}

void MainWindow::RunEditCommand(int key) {
    // The edit commands act on the focused field of the Text Block and e-mail pages (and
    // Select All on the files list); key 0 only refreshes their enabled state.
    QWidget* focus = QApplication::focusWidget();
    CodeEditor* editor = nullptr;
    if (activePage_ == kTextBlockPage) {
        if (lastTextBlockEditor_ == TextBlockEditor::Input)
            editor = textBlock_->InputEditor();
        else if (lastTextBlockEditor_ == TextBlockEditor::Output)
            editor = textBlock_->OutputEditor();
        if (focus != textBlock_->InputEditor() && focus != textBlock_->OutputEditor() && key != 0)
            editor = nullptr;
    } else if (activePage_ == kEmailPage && focus == email_->OutputEditor()) {
        editor = email_->OutputEditor();
    }
    QLineEdit* box = nullptr;
    if (activePage_ == kEmailPage && !editor) {
        for (QLineEdit* candidate :
             {email_->AddressBox()->lineEdit(), email_->LinkTextBox(), email_->SubjectBox()})
            if (focus == candidate)
                box = candidate;
    }
    switch (key) {
        case 13:
            if (activePage_ == kFilesListPage)
                SelectAllListed();
            else if (editor)
                editor->selectAll();
            break;
        case 14:
            if (editor)
                editor->cut();
            break;
        case 15:
            if (editor)
                editor->copy();
            break;
        case 16:
            if (editor && activePage_ == kTextBlockPage)
                editor->paste();
            else if (box)
                box->paste();
            break;
        case 17:
            if (editor)
                editor->textCursor().hasSelection() ? editor->textCursor().removeSelectedText()
                                                    : editor->textCursor().deleteChar();
            else if (box)
                box->del();
            break;
        default:
            break;
    }
    if (activePage_ != kTextBlockPage && activePage_ != kEmailPage)
        return;
    // Follow the selection and the clipboard.
    cut_->setEnabled(false);
    copy_->setEnabled(false);
    paste_->setEnabled(ClipboardHoldsText());
    delete_->setEnabled(false);
    selectAll_->setEnabled(false);
    if (activePage_ == kTextBlockPage && editor) {
        const bool selected = editor->HasSelectedText();
        const bool hasText = !editor->document()->isEmpty();
        cut_->setEnabled(selected);
        copy_->setEnabled(selected);
        delete_->setEnabled(selected);
        selectAll_->setEnabled(hasText);
        if (editor == textBlock_->InputEditor()) {
            SetStartEnabled(hasText);
            if (!hasText)
                paste_->setEnabled(true);
        }
    }
}

}  // namespace velorith
