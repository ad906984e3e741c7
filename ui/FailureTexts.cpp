/*
 * Turns a failed file's kind into its reason in the interface language and appends the system's
 * cause after a space. OutputTooLarge is the exception: there the cause is the limit and goes into
 * the text itself.
 */
#include "ui/FailureTexts.h"

namespace velorith {

std::string FailureReasonText(FailureKind kind, const std::string& cause, const UiStrings& texts) {
    std::string reason;
    switch (kind) {
        case FailureKind::InputMissing:
            reason = texts.Text(TextKey::InputMissing);
            break;
        case FailureKind::InputIsFolder:
            reason = texts.Text(TextKey::InputIsFolder);
            break;
        case FailureKind::InputNotRegular:
            reason = texts.Text(TextKey::InputNotRegular);
            break;
        case FailureKind::OutputFolderMissing:
            reason = texts.Text(TextKey::OutputFolderMissing);
            break;
        case FailureKind::InputUnreadable:
            reason = texts.Text(TextKey::InputUnreadable);
            break;
        case FailureKind::OutputUnwritable:
            reason = texts.Text(TextKey::OutputUnwritable);
            break;
        case FailureKind::OutputAppeared:
            reason = texts.Text(TextKey::OutputAppeared);
            break;
        case FailureKind::NotRestored:
            reason = texts.Text(TextKey::NotRestored);
            break;
        case FailureKind::OutputIsLink:
            reason = texts.Text(TextKey::OutputIsLink);
            break;
        case FailureKind::NotEnoughMemory:
            reason = texts.Text(TextKey::NotEnoughMemory);
            break;
        case FailureKind::OutputTooLarge:
            // The limit is the cause, and takes the place of $.
            return PutNameInText(texts.Text(TextKey::OutputGrowsTooLarge), cause,
                                 NameWithoutPlaceholder::After);
        // None leaves the reason empty, so only the cause comes back.
        case FailureKind::None:
            break;
    }
    if (cause.empty())
        return reason;
    // Example: reason "R" and cause "C" give "R C". An empty reason with cause "C" gives "C". With
    // no cause, the reason alone is returned, which may be empty.
    return reason.empty() ? cause : reason + " " + cause;
}

}  // namespace velorith
