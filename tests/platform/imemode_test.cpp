/*
 * Checks that SetImeMode switches a widget between Hangul and Latin input through its Qt input
 * method hints. The first test calls it on a line edit and reads the hints back directly. The
 * second passes a window and asks the focus object, as an input method would.
 */
#include "platform/imemode.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrel;

namespace {

TEST(SetImeMode, SwitchesBetweenHangulAndLatinKeepingOtherHints)
{
    QLineEdit edit;
    edit.setAttribute(Qt::WA_InputMethodEnabled, false);
    edit.setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhLatinOnly);
    // Starting and ending with Latin shows that the hint is set, cleared and set again.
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

TEST(SetImeMode, ReachesTheFocusedWidgetTheInputMethodAsks)
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    auto *mail = new QLineEdit(&window);
    mail->move(0, 40);
    window.show();
    window.activateWindow();
    mail->setFocus();
    // Without a focus object the query below would have no receiver, so the test stops if focus
    // does not arrive in 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusObject() == mail; }, 5000));
    // What the input method reads: the hints of the focus object.
    const auto askedHints = [] {
        QInputMethodQueryEvent query(Qt::ImHints);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        return Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
    };
    SetImeMode(&window, false);
    EXPECT_TRUE(askedHints().testFlag(Qt::ImhPreferLatin));
    // The unfocused sibling stays unchanged.
    EXPECT_FALSE(name->inputMethodHints().testFlag(Qt::ImhPreferLatin));
    SetImeMode(&window, true);
    EXPECT_FALSE(askedHints().testFlag(Qt::ImhPreferLatin));
    SetImeMode(mail, false);
    EXPECT_TRUE(askedHints().testFlag(Qt::ImhPreferLatin));
}

} // namespace
