// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_names.h"

#include "screen_reader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <map>
#include <set>

namespace forms {

namespace {

// A control that shows no caption of its own: a screen reader can only name it by its label.
bool namedByLabel(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty();
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// Controls made of parts of their own (a list's viewport and bars, a combo's box): a label
// names the whole, never a part.
bool compound(const QWidget* w) {
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// What a screen reader should speak of a caption: its plain text on one line.
QString spoken(const QLabel* l) {
    QString text = l->text();
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    return text.simplified();
}

// A frame's title without its shortcut mark ("&&" stands for "&").
QString spoken(const QGroupBox* g) {
    QString out;
    const QString t = g->title();
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&' && i + 1 < t.size())
            ++i;
        out += t[i];
    }
    return out.simplified();
}

// A label names a control it stands beside, on the control's row to its left, or above, over
// part of its width: a column's heading does not name the box of the next column on its row.
bool standsFor(const QLabel* label, const QWidget* control, const QWidget* root) {
    const QRect l(label->mapTo(root, QPoint(0, 0)), label->size());
    const QRect c(control->mapTo(root, QPoint(0, 0)), control->size());
    const int middle = l.center().y();
    if (middle >= c.top() && middle <= c.bottom())
        return l.left() < c.left();
    return l.top() < c.top() && l.left() < c.right() && c.left() < l.right();
}

// The label on a control's own row, the nearest to its left with no other control between: it
// names the control before any label above, though a box may stand a pixel higher than its
// caption and so come first in reading order (a help sentence over both would name it else).
QLabel* labelBeside(QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return nullptr;
    const QRect c = control->geometry();
    QLabel* nearest = nullptr;
    int nearestRight = -1;
    for (QObject* o : parent->children()) {
        auto* l = qobject_cast<QLabel*>(o);
        if (!l || l->isHidden() || l->text().trimmed().isEmpty())
            continue;
        const QRect g = l->geometry();
        const int middle = g.center().y();
        if (middle >= c.top() && middle <= c.bottom() && g.right() < c.left() &&
            g.right() > nearestRight)
            nearest = l, nearestRight = g.right();
    }
    if (!nearest)
        return nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == control || w == nearest || w->isHidden() || w->isWindow())
            continue;
        const QRect g = w->geometry();
        if (g.left() > nearestRight && g.right() < c.left() && g.bottom() >= c.top() &&
            g.top() <= c.bottom())
            return nullptr;
    }
    return nearest;
}

// Screen readers on Linux look for a control's label among the labels whose buddy it is (the
// labelled-by relation): a label beside the control, in the same container, becomes its buddy. One
// whose caption carries a shortcut mark does not: with a buddy the mark would turn from shown text
// into an underline.
void makeBuddy(QLabel* label, QWidget* control) {
    if (label->parentWidget() == control->parentWidget() && !label->buddy() &&
        !label->text().contains('&'))
        label->setBuddy(control);
}

bool richText(const QLabel* l) {
    return l->textFormat() == Qt::RichText ||
           (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
}

// The toolkit names a control (a list, a grid aside: those take the name they are given only) by
// the caption of its buddy label, and one without by the title of the frame it stands in, at the
// moment it is asked: the name follows the caption.
bool namedByToolkit(const QWidget* control, const QWidget* caption) {
    if (qobject_cast<const QAbstractItemView*>(control))
        return false;
    if (auto* l = qobject_cast<const QLabel*>(caption))
        return l->buddy() == control && !richText(l);
    return caption == control->parentWidget();
}

QString spoken(const QWidget* caption) {
    if (auto* l = qobject_cast<const QLabel*>(caption))
        return spoken(l);
    return spoken(static_cast<const QGroupBox*>(caption));
}

// A caption copied into a control's name, kept the caption's as it changes: each time the caption
// is painted or shown, which it is after every change while a user can see it.
class CaptionCopy : public QObject {
  public:
    CaptionCopy(QWidget* caption, QWidget* control) : QObject(control), control_(control) {
        caption->installEventFilter(this);
        copy(caption);
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Show)
            copy(static_cast<QWidget*>(o));
        return false;
    }

  private:
    void copy(const QWidget* caption) {
        const QString name = spoken(caption);
        if (control_->accessibleName() != name)
            control_->setAccessibleName(name);
    }
    QWidget* control_;
};

// Names a control by a caption: through the toolkit where it names controls by their captions,
// else by a copy that follows the caption.
void nameBy(QWidget* caption, QWidget* control) {
    if (auto* l = qobject_cast<QLabel*>(caption))
        makeBuddy(l, control);
    if (!namedByToolkit(control, caption))
        new CaptionCopy(caption, control);
}

// The options that answer one question: those of one button group, else the exclusive options
// of one container.
const QObject* groupOf(const QAbstractButton* option) {
    if (option->group())
        return option->group();
    return option->autoExclusive() ? option->parentWidget() : option;
}

bool onRowBefore(const QWidget* label, const QWidget* control, const QWidget* root) {
    const QRect l(label->mapTo(root, QPoint(0, 0)), label->size());
    const QRect c(control->mapTo(root, QPoint(0, 0)), control->size());
    const int middle = l.center().y();
    return middle >= c.top() && middle <= c.bottom() && l.right() < c.left();
}

class Namer {
  public:
    Namer(QWidget* root, const ReadingOrder& order) : root_(root), order_(order) {}

    void walk(QWidget* container) {
        for (QWidget* w : order_(container)) {
            if (auto* l = qobject_cast<QLabel*>(w)) {
                // A blank label stands between, naming nothing; a label that named the control
                // beside it names nothing more.
                pending_ = used_.count(l) ? QString() : spoken(l);
                label_ = l;
                if (!row_.empty() && !sameRow(row_.back(), l))
                    row_.clear();
                if (!l->text().trimmed().isEmpty())
                    row_.push_back(l);
            } else if (namedByLabel(w)) {
                if (!w->accessibleName().isEmpty()) {
                    // A name the window gave after a label's caption: that label is its buddy.
                    for (QLabel* l : w->parentWidget()->findChildren<QLabel*>(
                             QString(), Qt::FindDirectChildrenOnly))
                        if (!l->buddy() && spoken(l) == w->accessibleName().simplified())
                            makeBuddy(l, w);
                } else if (QLabel* beside = labelBeside(w); beside && !used_.count(beside)) {
                    used_.insert(beside);
                    nameBy(beside, w);
                } else if (!pending_.isEmpty() && (!label_ || standsFor(label_, w, root_))) {
                    if (label_) {
                        used_.insert(label_);
                        nameBy(label_, w);
                    } else {
                        nameBy(frame_, w);
                    }
                }
                pending_.clear();
                row_.clear();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (qobject_cast<QRadioButton*>(b))
                    askedBy(b);
                else if (qobject_cast<QCheckBox*>(b) && !row_.empty() &&
                         onRowBefore(row_.back(), b, root_))
                    setRowCaption(b, row_);
                else
                    row_.clear();
                pending_.clear(); // a captioned button names itself
            } else if (compound(w) ||
                       !w->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                pending_.clear(); // a picture names nothing
                row_.clear();
            } else {
                // A frame's title names what comes first in it; nothing inside names what
                // follows the frame.
                if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
                    // The toolkit names a frame in a titled frame by the outer title, its own
                    // unheard.
                    if (g->accessibleName().isEmpty() &&
                        qobject_cast<QGroupBox*>(g->parentWidget()))
                        new CaptionCopy(g, g);
                    pending_ = spoken(g);
                    label_ = nullptr;
                    frame_ = g;
                }
                row_.clear();
                walk(w);
                pending_.clear();
                row_.clear();
            }
        }
    }

  private:
    bool sameRow(const QWidget* a, const QWidget* b) const {
        const QRect ra(a->mapTo(root_, QPoint(0, 0)), a->size());
        const int middle = QRect(b->mapTo(root_, QPoint(0, 0)), b->size()).center().y();
        return middle >= ra.top() && middle <= ra.bottom();
    }

    // The label that stands before the first option of a group, beside it or above it with
    // nothing between, asks what the group answers when it asks ("?") or leads in (":"): each of
    // its options is heard with it.
    void askedBy(QAbstractButton* option) {
        const QObject* group = groupOf(option);
        if (!questions_.count(group)) {
            const bool asks = pending_.endsWith('?') || pending_.endsWith(':');
            questions_[group] =
                label_ && asks && standsFor(label_, option, root_) ? label_ : nullptr;
        }
        if (QLabel* q = questions_[group])
            setQuestion(option, q);
    }

    QWidget* root_;
    const ReadingOrder& order_;
    QString pending_;              // the caption that names the next control, if it shows none
    QLabel* label_ = nullptr;      // the label that shows it (none for a frame's title)
    QGroupBox* frame_ = nullptr;   // the frame whose title it is, if so
    std::vector<QLabel*> row_;     // the labels of the row read last, before its check boxes
    std::set<const QLabel*> used_; // the labels that name a control already
    std::map<const QObject*, QLabel*> questions_; // each option group's question, if any
};

} // namespace

void nameControlsByLabels(QWidget* root, const ReadingOrder& order) {
    Namer(root, order).walk(root);
}

void nameByUnshownLabel(QWidget* control, const QString& caption) {
    auto* label = new QLabel(caption, control->parentWidget());
    label->setTextFormat(Qt::PlainText);
    label->setVisible(false);
    label->setBuddy(control);
}

} // namespace forms
