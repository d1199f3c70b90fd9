#include "platform/imemode.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kestrel;

namespace {

TEST(SetImeMode, SwitchesBetweenHangulAndLatinKeepingOtherHints)
{
    QLineEdit edit;
    edit.setAttribute(Qt::WA_InputMethodEnabled, false);
    edit.setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    const struct
    {
        bool hangul;
        bool preferLatin;
    } steps[] = {{false, true}, {true, false}, {false, true}};
    for (const auto &step : steps) {
        SetImeMode(&edit, step.hangul);
        EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_EQ(edit.inputMethodHints().testFlag(Qt::ImhPreferLatin), step.preferLatin);
        EXPECT_FALSE(edit.inputMethodHints().testFlag(Qt::ImhLatinOnly));
        EXPECT_TRUE(edit.inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    }
}

} // namespace
