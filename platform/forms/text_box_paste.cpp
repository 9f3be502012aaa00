// SPDX-License-Identifier: GPL-3.0-or-later
// The paste rule of a text box: what is pasted by any means (the paste keys, the context menu,
// the middle button, a drop) comes in as one cell typed in, through the box's filter or key
// handler; several cells are refused whole.
#include "controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace forms {

namespace {
// A cell as a paste brings it: a spreadsheet copies one with its line end ("\n", or "\r\n"
// on the desktop it came from), a report's number comes with blanks round it, and neither is
// part of what the user meant. Line ends or tabs left inside separate several cells.
struct PastedCell {
    QString text;
    bool several = false;
    QChar separator;
};

PastedCell pastedCell(QString text) {
    auto trimBlanks = [&text] {
        const auto blank = [](QChar c) { return c == ' ' || c == '\t'; };
        qsizetype from = 0, to = text.size();
        while (from < to && blank(text[from]))
            ++from;
        while (to > from && blank(text[to - 1]))
            --to;
        text = text.mid(from, to - from);
    };
    trimBlanks();
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    trimBlanks();
    PastedCell cell{text, false, QChar()};
    for (QChar c : text)
        if (c == '\n' || c == '\r' || c == '\t') {
            cell.several = true;
            cell.separator = c;
            break;
        }
    return cell;
}
} // namespace

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::MiddleButton && !isReadOnly() &&
        QApplication::clipboard()->supportsSelection()) {
        deselect();
        insertPasted(QApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TextBox::dropEvent(QDropEvent* e) {
    // Text moved within the box was in it already.
    if (isReadOnly() || !e->mimeData()->hasText() || e->source() == this) {
        QLineEdit::dropEvent(e);
        return;
    }
    const PastedCell dropped = pastedCell(e->mimeData()->text());
    if (!accept_ && !keyPress_ && !dropped.several) {
        // The toolkit's drop, with the cell in place of what was dragged: a move from another
        // control still takes the text away there.
        QMimeData cell;
        cell.setText(dropped.text);
        QDropEvent drop(e->position(), e->possibleActions(), &cell, e->buttons(), e->modifiers(),
                        e->type());
        drop.setDropAction(e->dropAction());
        QLineEdit::dropEvent(&drop);
        e->setDropAction(drop.dropAction());
        e->setAccepted(drop.isAccepted());
        return;
    }
    // What a filter or handler refuses, and cells a box refuses, stay where they were dragged
    // from: the drop is a copy.
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    if (insertPasted(e->mimeData()->text())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TextBox::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // The menu's Paste goes the way of every other paste.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section('\t', 0, 0) != paste)
            continue;
        disconnect(a, nullptr, this, nullptr);
        connect(a, &QAction::triggered, this,
                [this] { insertPasted(QApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

bool TextBox::insertPasted(const QString& pasted) {
    const PastedCell cell = pastedCell(pasted);
    if (cell.several) {
        // A one-line box holds one value. Digits of two cells run together would read as one
        // number nobody meant, and a reader of the leading value took the first cell as if it
        // were all: the paste is refused whole, as a wrong key is (a key handler is shown the
        // cells' separator; a box without a filter or handler beeps as the desktop does).
        if (keyPress_)
            keyPress_(cell.separator);
        if (accept_ && refused_)
            refused_();
        if (!accept_ && !keyPress_)
            QApplication::beep();
        return false;
    }
    if (!accept_ && !keyPress_) {
        // The box's reader judges a paste as it judges what was typed.
        if (cell.text.isEmpty() && !hasSelectedText())
            return false;
        insert(cell.text);
        return true;
    }
    bool refused = false;
    bool inserted = false;
    if (keyPress_) {
        // A key handler looks at the text as it stands at each key: the cell goes in as typed,
        // key by key.
        for (QChar c : cell.text) {
            if (!keyPress_(c))
                continue;
            if (accept_ && !accept_(c)) {
                refused = true;
                continue;
            }
            insert(QString(c));
            inserted = true;
        }
    } else {
        QString kept;
        for (QChar c : cell.text) {
            if (accept_(c))
                kept += c;
            else
                refused = true;
        }
        if (!kept.isEmpty()) {
            insert(kept);
            inserted = true;
        }
    }
    if (refused && refused_)
        refused_();
    return inserted;
}

} // namespace forms
