/*
 * Checks DialogFrame's acceptAfter and execAfter with a scripted action that succeeds, refuses or
 * throws an AppError. Only an action that succeeds accepts the dialog, and a thrown error reaches
 * the prompter as one error text.
 */
#include "ui/support/ShellFixture.h"

#include "AppError.h"

using namespace mw;
using namespace mw::test;

namespace {

// A dialog that runs a scripted action as its OK or its opening.
class ActionDialog : public DialogFrame {
public:
    using DialogFrame::acceptAfter;
    using DialogFrame::DialogFrame;
    using DialogFrame::execAfter;
    void Set_Lang() override { }
};

using DialogFrameTest = ShellFixture;

// What the action does: goes through, refuses (having said why itself), or
// ends with an AppError.
enum class Outcome { Done, Refused, Failed };

// Failed throws before any return, so a caller of the action gets true only for Done and false
// only for Refused.
std::function<bool()> action(Outcome outcome)
{
    return [outcome] {
        if (outcome == Outcome::Failed)
            throw AppError(QStringLiteral("the file cannot be written"));
        return outcome == Outcome::Done;
    };
}

TEST_F(DialogFrameTest, OnlyAnActionThatWentThroughAcceptsTheDialog)
{
    const struct {
        Outcome outcome;
        bool accepted;
        QStringList errors;
    } cases[] = {
        { Outcome::Done, true, {} },
        { Outcome::Refused, false, {} },
        { Outcome::Failed, false, { QStringLiteral("the file cannot be written") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.outcome));
        prompter.calls.clear();
        ActionDialog dialog(context);
        // Starting from Rejected means an Accepted result can only come from acceptAfter itself.
        dialog.setResult(QDialog::Rejected);
        EXPECT_EQ(dialog.acceptAfter(action(c.outcome)), c.accepted);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(prompter.errors(), c.errors);
    }
}

TEST_F(DialogFrameTest, AnOpeningThatDoesNotGoThroughShowsNoDialog)
{
    for (const Outcome outcome : { Outcome::Refused, Outcome::Failed }) {
        SCOPED_TRACE(int(outcome));
        prompter.calls.clear();
        ActionDialog dialog(context);
        EXPECT_EQ(dialog.execAfter(action(outcome)), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // A refusal has already said why, so only the thrown AppError is expected to add a
        // prompter error.
        EXPECT_EQ(prompter.errors().size(), outcome == Outcome::Failed ? 1 : 0);
    }
}

} // namespace
