#pragma once

namespace velorith {

// The keys of the interface texts by what they caption, so code never spells a bare number.
// The value is the key's number ("087" is 87).
enum class TextKey : int {
    File = 1,                      // "001"
    OpenFile = 2,                  // "002"
    SaveFileAs = 3,                // "003"
    AddFiles = 4,                  // "004"
    AddFolder = 5,                 // "005"
    RemoveFromList = 6,            // "006"
    Options = 7,                   // "007"
    StartConversion = 8,           // "008"
    StopConversion = 9,            // "009"
    TemplatesEditor = 10,          // "010"
    Exit = 11,                     // "011"
    Edit = 12,                     // "012"
    SelectAll = 13,                // "013"
    Cut = 14,                      // "014"
    Copy = 15,                     // "015"
    Paste = 16,                    // "016"
    Delete = 17,                   // "017"
    Undo = 18,                     // "018"
    Redo = 19,                     // "019"
    View = 20,                     // "020"
    WordWrap = 21,                 // "021"
    Font = 22,                     // "022"
    LineNumbers = 23,              // "023"
    Help = 24,                     // "024"
    HelpTopics = 25,               // "025"
    AboutProgram = 26,             // "026"
    ShowNextTip = 27,              // "027"
    SingleFile = 28,               // "028"
    InputHtmlFile = 29,            // "029"
    OutputScriptFile = 30,         // "030"
    TipOfTheDay = 31,              // "031"
    FilesList = 32,                // "032"
    Filename = 33,                 // "033"
    Path = 34,                     // "034"
    Size = 35,                     // "035"
    TextBlock = 36,                // "036"
    InputHtmlCode = 37,            // "037"
    OutputScriptCode = 38,         // "038"
    EmailToJavaScript = 39,        // "039"
    YourEmailAddress = 40,         // "040"
    YourLinkText = 41,             // "041"
    YourMessageSubject = 42,       // "042"
    AddNoScriptTag = 43,           // "043"
    Optional = 44,                 // "044"
    GetHtmlCode = 45,              // "045"
    IncorrectEmailAddress = 46,    // "046"
    TooLongMessageSubject = 47,    // "047"
    TooLongLinkText = 48,          // "048"
    TooLongEmailAddress = 49,      // "049"
    Converting = 50,               // "050"
    CopiedToClipboard = 51,        // "051"
    ListedFiles = 52,              // "052"
    Open = 53,                     // "053"
    Output = 54,                   // "054"
    ProgramSettings = 55,          // "055"
    RememberLastTab = 56,          // "056"
    RememberInputDirectory = 57,   // "057"
    RememberOutputDirectory = 58,  // "058"
    AutoCopyToClipboard = 59,      // "059"
    Processing = 60,               // "060"
    RemoveEmptyRows = 61,          // "061"
    RemoveComments = 62,           // "062"
    ClearEmailList = 63,           // "063"
    Clear = 64,                    // "064"
    InterfaceLanguage = 65,        // "065"
    Languages = 66,                // "066"
    ByDefault = 67,                // "067"
    Cancel = 68,                   // "068"
    FileExtension = 69,            // "069"
    StringFormatting = 70,         // "070"
    InsertBeforeString = 71,       // "071"
    InsertAfterString = 72,        // "072"
    InsertBeforeComment = 73,      // "073"
    AddScriptIdentifiers = 74,     // "074"
    AddToTop = 75,                 // "075"
    AddToBottom = 76,              // "076"
    AddToFiles = 77,               // "077"
    AddToBlocks = 78,              // "078"
    Replace = 79,                  // "079"
    Find = 80,                     // "080"
    ReplaceWith = 81,              // "081"
    New = 82,                      // "082"
    Save = 83,                     // "083"
    SaveAs = 84,                   // "084"
    SaveChangesQuestion = 85,      // "085"
    TargetExistsCaption = 86,      // "086"
    TargetExistsMessage = 87,      // "087"
    Overwrite = 88,                // "088"
    OverwriteAll = 89,             // "089"
    Skip = 90,                     // "090"
    SkipAll = 91,                  // "091"
    Rename = 92,                   // "092"
    CancelAll = 93,                // "093"
    RenameOutputFile = 94,         // "094"
    NewTemplateName = 95,          // "095"
    RecycleBinQuestion = 96,       // "096"
    FileNotFound = 97,             // "097"
    MakerWebSite = 98,             // "098"
    InvalidTemplateFormat = 99,    // "099"
    // The program's own further texts.
    FailedFilesSummary = 201,  // "201" heads the list of files a batch could not convert
    MoreFailedFiles = 202,     // "202" ends that list when it names only the first ones
    OutputNotWritten = 203,    // "203" the single-file output could not be written
    TemplateNotWritten = 204,  // "204" the template editor could not write its file
    TextFiles = 205,           // "205" follows the count of files a batch converts
    // Why a file could not be converted, after its path in the failure summary.
    InputMissing = 206,         // "206"
    InputIsFolder = 207,        // "207"
    OutputFolderMissing = 208,  // "208"
    InputUnreadable = 209,      // "209" the system's own words follow
    OutputUnwritable = 210,     // "210" the system's own words follow
    InputNotRegular = 211,      // "211" a pipe or device, which a read might never end
    // Inputs whose text ended at a NUL byte: converted only up to it.
    TextEndedFilesSummary = 212,  // "212" heads the list of such files after a batch
    TextEndsAtNul = 213,          // "213" the offset of the NUL takes the place of $
    Utf16Page = 214,              // "214" follows 213 when the file starts with a UTF-16 mark
    // The template editor's name checks and its restoring of the shipped templates.
    TemplateNameTaken = 215,           // "215" New: the name is listed or its file exists
    TemplateNameUnusable = 216,        // "216" empty, "." or "..", or holding a separator
    TemplateOutsideFolder = 217,       // "217" Save as: the templates folder takes the place of $
    RestoreShippedTemplates = 218,     // "218" the editor's button
    ShippedTemplatesRestored = 219,    // "219" the number restored takes the place of $
    NoShippedTemplateMissing = 220,    // "220"
    ShippedTemplateNotRestored = 221,  // "221" the file that could not be copied
    // After a run: the status line, the single-file input message and file sizes.
    InputNotConverted = 230,        // "230" the single-file input could not be read; why follows
    WrittenStatus = 231,            // "231" the status line after a single file was converted
    NotConvertedStatus = 232,       // "232" the status line after a single file failed
    ConvertedCount = 233,           // "233" a batch's summary in the status line, always shown
    SkippedCount = 234,             // "234" follows 233 when files were skipped
    FailedCount = 235,              // "235" follows 233 when files failed
    StoppedStatus = 236,            // "236" a stopped batch: the counts take the place of $
    StoppedNothingWritten = 237,    // "237" a stopped single-file conversion
    CancelledNothingWritten = 238,  // "238" Cancel in the question about an existing output
    SizeInBytes = 239,              // "239" a file size below one kilobyte
    OutputAppeared = 281,           // "281" an output that appeared while its input was converted
    NotRestored = 283,  // "283" an output Cancel All could not put back; the kept copy follows
    // Hostile names in a tree: an output that is a link, a template extension that leaves.
    OutputIsLink = 270,               // "270" a batch output name that is a symbolic link
    TemplateExtensionUnusable = 271,  // "271" the editor refuses to save such an extension
    // A file that needed more memory than there was, or whose output grew without bound.
    NotEnoughMemory = 290,      // "290"
    OutputGrowsTooLarge = 291,  // "291" the limit ("4 GiB") takes the place of $
    // What Cancel All undid, and the question before a write it could not undo.
    CancelledStatus = 310,        // "310" the counts that follow take the place of $
    DeletedCount = 311,           // "311"
    PutBackCount = 312,           // "312"
    NotRestoredCount = 313,       // "313" their kept copies are named among the failures
    LeftAsWrittenCount = 314,     // "314" changed since, or written over without a copy
    WriteWithoutUndo = 315,       // "315" Yes/No; the output's path takes the place of $
    KeptByInterruptedRun = 316,   // "316" a kept copy a killed run left in an output's folder
    KeptCopiesSummary = 317,      // "317" heads the list of such copies after a run
    LineBreakCodesInFrame = 318,  // "318" Yes/No before saving a template whose frame holds them
    // The template editor's Test button, its field and the result it shows.
    TestTemplate = 320,           // "320" the editor's button
    TestCommandLabel = 321,       // "321" the label of the test command field
    TestingTemplate = 322,        // "322" while the check runs
    TemplateTestTitle = 323,      // "323" the title of the result dialog
    TemplateTestPassed = 324,     // "324"
    TemplateTestDiffers = 325,    // "325" the check's own words follow
    TemplateTestNotRun = 326,     // "326" the check's own words follow
    TemplateTestNoCommand = 327,  // "327"
    TemplateTestStopped = 328,    // "328" Escape or Cancel ended the check
    // Texts that were fixed English before: the batch window, About, the web item, the file
    // filters, the Linux wording of the trash question and the tip panel's notices.
    ProgressTitle = 340,         // "340" the batch window's title before the first file
    ProgressCaption = 341,       // "341" above the overall bar
    AboutTitle = 342,            // "342"
    VersionLabel = 343,          // "343" the version number takes the place of $
    RightsNotice = 344,          // "344"
    HomepageCaption = 345,       // "345"
    SupportEmailCaption = 346,   // "346"
    TranslationBy = 347,         // "347" before the translator's name; names no language
    OkButton = 348,              // "348" the OK button of Options and About
    MakerOnTheWeb = 349,         // "349" the Help menu's web item
    HtmlFilesFilter = 350,       // "350" the file dialogs' filter descriptions
    AllFilesFilter = 351,        // "351"
    ScriptFilesFilter = 352,     // "352"
    ScriptTemplateFilter = 353,  // "353"
    TrashQuestion = 354,         // "354" Linux's word for the place "096" calls the Recycle Bin
    TipsFileMissing = 355,       // "355" in the tip box when no tips file is found
    TipsFileUnreadable = 356,    // "356" in the tip box when the tips file cannot be read
    BuiltInEnglish = 357,        // "357" the Options' entry for the language without a file
    // Why the e-mail page's Start is off, shown under the address while it is.
    EmailReasonEmpty = 400,     // "400"
    EmailReasonNoAt = 401,      // "401"
    EmailReasonNoDot = 402,     // "402" such as "x@localhost"
    EmailReasonNoName = 403,    // "403"
    EmailReasonNoDomain = 404,  // "404"
    EmailReasonEnding = 405,    // "405" the last part is too short or too long
    // Names screen readers announce for controls without a caption of their own.
    ScriptTemplateName = 406,  // "406" the template selectors
    ConversionProgress = 407,  // "407" the status bar's progress bar
};

}  // namespace velorith
