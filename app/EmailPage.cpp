/*
 * Runs the e-mail page's Start Conversion and its helpers. BuildEmailScript reads the boxes into a
 * request, has the fragment generated, and either reports a refusal against the box it concerns or
 * shows, optionally copies, and records the address in the history. The screen is reached only
 * through EmailPageView, so the same steps run under the widgets and under tests. The address's
 * readiness decides both whether Start Conversion is enabled and which reason text is shown under
 * the box.
 */
#include "app/EmailPage.h"

#include <algorithm>
#include <string>

#include "core/EmailCheck.h"
#include "core/Lines.h"

namespace velorith {

EmailBox EmailScriptFailureBox(EmailScriptFailure failure) {
    switch (failure) {
        case EmailScriptFailure::LinkTextTooLong:
            return EmailBox::LinkText;
        case EmailScriptFailure::SubjectTooLong:
            return EmailBox::Subject;
        // Every refusal other than the two length ones concerns the address box.
        default:
            return EmailBox::Address;
    }
}

void UpdateEmailHistory(EmailHistory& history, const std::string& address) {
    // Erasing the equal entry first keeps entries unique: with history {b, a}, "a" gives {a, b},
    // and then "c" gives {c, a, b}.
    const auto found = std::find(history.begin(), history.end(), address);
    if (found != history.end())
        history.erase(found);
    history.insert(history.begin(), address);
}

void BuildEmailScript(EmailPageView& view, const UiStrings& texts, bool autoCopyToClipboard,
                      RandomGenerator& random, EmailHistory& history) {
    EmailScriptRequest request;
    request.Address = view.AddressText();
    request.LinkText = view.LinkText();
    request.Subject = view.SubjectText();
    request.AddNoScript = view.NoScriptChecked();

    LineList lines;
    const EmailScriptFailure failure =
        GenerateEmailScript(request, texts.Text(TextKey::Optional), random, lines);
    // A refusal returns before the output, clipboard or history are touched.
    if (failure != EmailScriptFailure::None) {
        view.ShowErrorMessage(texts.Text(EmailScriptFailureKey(failure)));
        view.FocusAndSelectAll(EmailScriptFailureBox(failure));
        return;
    }

    view.ShowOutputSelected(LinesToText(lines));
    // The copy reads the output editor, so it must follow ShowOutputSelected.
    if (autoCopyToClipboard) {
        view.CopyOutputToClipboard();
        view.ShowStatusText(texts.Text(TextKey::CopiedToClipboard));
        view.StartCopyNoticeTimer();
    }
    // Recorded only after success, as typed, and before the drop-down list is refilled from it.
    UpdateEmailHistory(history, request.Address);
    view.ShowAddressHistory(history);
    view.EnableCutAndCopy();
}

void RefreshEmailStartCommand(EmailPageView& view) {
    // Disabled first, so Start Conversion is enabled only when the current text passes the check.
    view.SetStartConversionEnabled(false);
    if (IsEmailReadyForScript(view.AddressText()))
        view.SetStartConversionEnabled(true);
}

std::string EmailStartReason(std::string_view address, const UiStrings& texts) {
    TextKey reason{};
    switch (CheckEmailReadiness(address)) {
        case EmailReadiness::Ready:
            // An empty result tells the caller there is no reason to show.
            return {};
        case EmailReadiness::Empty:
            reason = TextKey::EmailReasonEmpty;
            break;
        case EmailReadiness::NoAt:
            reason = TextKey::EmailReasonNoAt;
            break;
        case EmailReadiness::NoDot:
            reason = TextKey::EmailReasonNoDot;
            break;
        case EmailReadiness::NoName:
            reason = TextKey::EmailReasonNoName;
            break;
        case EmailReadiness::NoDomain:
            reason = TextKey::EmailReasonNoDomain;
            break;
        case EmailReadiness::EndingLength:
            reason = TextKey::EmailReasonEnding;
            break;
    }
    return texts.Text(reason);
}

// For 3 entries: Up from 0 or from none (-1) gives 2; Down from 2 or from none gives 0; Down from
// 0 gives 1.
int StepEmailHistoryEntry(int selected, int count, bool up) {
    if (count < 2)
        return -1;
    const bool none = selected < 0 || selected >= count;
    if (up)
        return (none || selected == 0) ? count - 1 : selected - 1;
    return (none || selected == count - 1) ? 0 : selected + 1;
}

}  // namespace velorith
