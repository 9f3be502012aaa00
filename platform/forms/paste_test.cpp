// SPDX-License-Identifier: GPL-3.0-or-later
// Text pasted into a one-line box by every means a user has comes in as one cell typed in: a
// spreadsheet's cell is copied with its line end, and the box kept it, so every reader refused
// the number it showed. The middle button pastes the X selection, which the offscreen platform
// does not have: that means is tried on an X server (PasteDesktop, scripts/x11-session.sh).
#include "forms/controls.h"
#include "forms/testing/x11.h"
#include "runtime/convert.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using namespace forms;

namespace {

enum class Means { CtrlV, ShiftInsert, ContextMenu, MiddleButton, Drop };

const char* nameOf(Means m) {
    switch (m) {
    case Means::CtrlV:
        return "Ctrl+V";
    case Means::ShiftInsert:
        return "Shift+Insert";
    case Means::ContextMenu:
        return "context menu";
    case Means::MiddleButton:
        return "middle button";
    case Means::Drop:
        return "drop";
    }
    return "";
}

void sendKey(TextBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&box, &press);
}

// Pastes the text into the box as a user would by that means.
void paste(TextBox& box, Means means, const QString& text) {
    const QPoint at(5, 5);
    switch (means) {
    case Means::CtrlV:
        QApplication::clipboard()->setText(text);
        sendKey(box, Qt::Key_V, Qt::ControlModifier, "\x16");
        break;
    case Means::ShiftInsert:
        QApplication::clipboard()->setText(text);
        sendKey(box, Qt::Key_Insert, Qt::ShiftModifier, {});
        break;
    case Means::ContextMenu: {
        QApplication::clipboard()->setText(text);
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, box.mapToGlobal(at));
        QApplication::sendEvent(&box, &open);
        std::unique_ptr<QMenu> menu(box.findChild<QMenu*>());
        ASSERT_TRUE(menu);
        QAction* pasteItem = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLineEdit::tr("&Paste")))
                pasteItem = a;
        ASSERT_TRUE(pasteItem);
        pasteItem->trigger();
        break;
    }
    case Means::MiddleButton: {
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::MiddleButton,
                          Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box.mapToGlobal(at), Qt::MiddleButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &release);
        break;
    }
    case Means::Drop: {
        // A drop goes to the control that took the drag as it entered.
        QMimeData data;
        data.setText(text);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &enter);
        QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &drop);
        break;
    }
    }
}

// A box of each kind the programs have, with what it refused.
struct Boxes {
    TextBox number; // read by the reader of the number it holds
    TextBox count;  // digits only
    TextBox keyed;  // a key handler taking letters and digits
    int countRefusals = 0;
    int keyedRefusals = 0;
    std::vector<QString> keyedSaw; // the keyed box's text as each key reached its handler
    Boxes() {
        count.makeCountBox([this] { ++countRefusals; });
        keyed.setKeyPress([this](QChar c) {
            keyedSaw.push_back(keyed.text());
            const bool take = c.isLetterOrNumber() && c.unicode() < 128;
            keyedRefusals += !take;
            return take;
        });
    }
};

// Every row of the table, pasted by each means into a fresh box of its kind.
void pasteEveryRow(const std::vector<Means>& means) {
    const struct NumberRow {
        const char* pasted;
        const char* text;
        std::optional<double> read; // what the reader makes of the box's text
    } numberRows[] = {
        {"2.5\n", "2.5", 2.5},
        {"2.5\r\n", "2.5", 2.5},
        {" 2.5 ", "2.5", 2.5},
        {"\t2.5 \r\n", "2.5", 2.5},
        // Blanks a spreadsheet leaves after the cell's line end are no second cell.
        {"2.5\r\n ", "2.5", 2.5},
        {"2.5\n\t", "2.5", 2.5},
        // Several cells are refused whole: they went in, and a reader of the leading value
        // took the first cell as if it were all.
        {"2.5\n3.1\n", "", std::nullopt},
        {"2.5\t3.1", "", std::nullopt},
        {"2.5\r\n3.1\r\n", "", std::nullopt},
        {"1\n2\n3", "", std::nullopt},
    };
    struct FilteredRow {
        const char* pasted;
        const char* text;
        int refusals;
    };
    const FilteredRow countRows[] = {
        {"12\n", "12", 0},
        {"12\r\n", "12", 0},
        {" 12 ", "12", 0},
        // A cell's refused characters are dropped as typed ones are.
        {"1.5\r\n", "15", 1},
        // Two counts run together would read as one nobody meant: refused whole.
        {"12\n34\n", "", 1},
        {"12\t34", "", 1},
    };
    const FilteredRow keyedRows[] = {
        {"AB12\n", "AB12", 0},   {"AB12\r\n", "AB12", 0}, {" AB12 ", "AB12", 0},
        {"AB\r\nCD\r\n", "", 1}, {"AB\tCD", "", 1},
    };
    for (const Means m : means) {
        SCOPED_TRACE(nameOf(m));
        for (const NumberRow& r : numberRows) {
            SCOPED_TRACE(::testing::Message() << "number box, " << QString(r.pasted).toStdString());
            Boxes b;
            paste(b.number, m, r.pasted);
            EXPECT_EQ(b.number.text(), r.text);
            EXPECT_EQ(rt::parseNumber(b.number.text().toStdString()), r.read);
        }
        for (const FilteredRow& r : countRows) {
            SCOPED_TRACE(::testing::Message() << "count box, " << QString(r.pasted).toStdString());
            Boxes b;
            paste(b.count, m, r.pasted);
            EXPECT_EQ(b.count.text(), r.text);
            EXPECT_EQ(b.countRefusals, r.refusals);
        }
        // A box with a key handler offers no context menu.
        if (m == Means::ContextMenu)
            continue;
        for (const FilteredRow& r : keyedRows) {
            SCOPED_TRACE(::testing::Message() << "keyed box, " << QString(r.pasted).toStdString());
            Boxes b;
            paste(b.keyed, m, r.pasted);
            EXPECT_EQ(b.keyed.text(), r.text);
            EXPECT_EQ(b.keyedRefusals, r.refusals);
            // Its handler saw each key of a cell with the text as typing leaves it.
            if (r.refusals == 0) {
                EXPECT_EQ(b.keyedSaw, (std::vector<QString>{"", "A", "AB", "AB1"}));
            }
        }
    }
}

} // namespace

TEST(Paste, ACellComesInAsTypedAndSeveralCellsAreRefused) {
    std::vector<Means> means{Means::CtrlV, Means::ShiftInsert, Means::ContextMenu, Means::Drop};
    // The offscreen platform has no X selection, so the toolkit never pastes one there.
    if (QApplication::clipboard()->supportsSelection())
        means.push_back(Means::MiddleButton);
    pasteEveryRow(means);
}

// What is pasted replaces the chosen text and goes in at the cursor, as typed text does; a box
// that may not be changed takes nothing.
TEST(Paste, ReplacesTheChosenTextAndLeavesALockedBoxAlone) {
    TextBox box;
    box.setText("1.0 dS/m");
    box.setSelection(0, 3);
    paste(box, Means::CtrlV, "2.5\r\n");
    EXPECT_EQ(box.text(), "2.5 dS/m");
    // Refused cells leave the chosen text in place.
    box.setSelection(0, 3);
    paste(box, Means::CtrlV, "3.1\t4.2");
    EXPECT_EQ(box.text(), "2.5 dS/m");

    TextBox count;
    int refusals = 0;
    count.makeCountBox([&] { ++refusals; });
    count.setText("19");
    count.setCursorPosition(1);
    paste(count, Means::CtrlV, "0\n");
    EXPECT_EQ(count.text(), "109");
    EXPECT_EQ(refusals, 0);

    // An empty cell changes nothing, unless it replaces chosen text: a box that tells of each
    // edit heard of none.
    for (const Means m : {Means::CtrlV, Means::ShiftInsert, Means::ContextMenu}) {
        SCOPED_TRACE(nameOf(m));
        TextBox plain;
        plain.setText("7");
        int edits = 0;
        QObject::connect(&plain, &QLineEdit::textEdited, [&] { ++edits; });
        paste(plain, m, " \r\n");
        EXPECT_EQ(plain.text(), "7");
        EXPECT_EQ(edits, 0);
        plain.selectAll();
        paste(plain, m, " \r\n");
        EXPECT_EQ(plain.text(), "");
    }

    for (const Means m : {Means::CtrlV, Means::ShiftInsert, Means::Drop}) {
        SCOPED_TRACE(nameOf(m));
        TextBox locked;
        locked.setText("7");
        locked.setLocked(true);
        paste(locked, m, "2.5\n");
        EXPECT_EQ(locked.text(), "7");
    }
}

// The middle button, on a desktop whose X server keeps a selection.
TEST(PasteDesktop, TheMiddleButtonPastesTheSelectionAsACell) {
    if (!forms::testing::x11::running())
        GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh";
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    pasteEveryRow({Means::MiddleButton});
}
