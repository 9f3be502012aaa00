// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_reader.h"

#include "controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace forms {

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;
using Labels = QList<QPointer<QLabel>>;

constexpr const char* ReadOutProperty = "tavoReadOut";
constexpr const char* QuestionProperty = "tavoQuestion";
constexpr const char* RowCaptionProperty = "tavoRowCaption";

template <class T> T* linked(const QObject* o, const char* property) {
    return o->property(property).value<QPointer<T>>().data();
}

// What a sighted user reads of a caption: its plain text on one line, without shortcut marks.
QString shown(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        text = l->text();
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        text = e->text();
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        text = g->title();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        text = b->text();
    }
    if (!qobject_cast<const QLabel*>(w) && !qobject_cast<const QLineEdit*>(w)) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '&' && i + 1 < text.size())
                ++i;
            out += text[i];
        }
        text = out;
    }
    return text.simplified();
}

// A value shown as text, exposed as the control's own text and selected whole while the control
// has the focus, as a drop-down list shows its value highlighted: Orca speaks an insertion into
// the focused control's text when the insertion is what is selected, and so speaks each new value
// as it comes.
class ShownValue : public QAccessibleTextInterface {
  public:
    explicit ShownValue(QWidget* w) : w_(w) {}
    virtual QString value() const = 0;

    void selection(int index, int* start, int* end) const override {
        *start = 0;
        *end = index == 0 && selectionCount() ? characterCount() : 0;
    }
    int selectionCount() const override { return w_->hasFocus() && characterCount() ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString v = value();
        if (end < 0 || end > v.size())
            end = int(v.size());
        return start < 0 || start >= end ? QString() : v.mid(start, end - start);
    }
    int characterCount() const override { return int(value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Tells a screen reader the new value once the control shows it.
    static void changed(QWidget* w, const QString& value) {
        QAccessibleTextInsertEvent e(w, 0, value);
        QAccessible::updateAccessibility(&e);
    }

  private:
    QWidget* w_;
};

class ComboAccessible : public QAccessibleWidget, public ShownValue {
  public:
    explicit ComboAccessible(QComboBox* c)
        : QAccessibleWidget(c, QAccessible::ComboBox), ShownValue(c) {
        QObject::connect(c, &QComboBox::currentTextChanged, c,
                         [c](const QString& text) { changed(c, text); });
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString value() const override { return combo()->currentText(); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Its caption (the name its window gave, its label's, its frame's), never its value, which is
    // its text: a screen reader speaks both.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return value();
        return QAccessibleWidget::text(t);
    }
    // Its list, as the toolkit's own combo box gives it, so that the open list is its child.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

class BarAccessible : public QAccessibleWidget,
                      public ShownValue,
                      public QAccessibleValueInterface {
  public:
    explicit BarAccessible(QAbstractSlider* b)
        : QAccessibleWidget(b, qobject_cast<QScrollBar*>(b) ? QAccessible::ScrollBar
                                                            : QAccessible::Slider),
          ShownValue(b) {}
    QAbstractSlider* bar() const { return static_cast<QAbstractSlider*>(widget()); }
    QWidget* readOut() const { return linked<QWidget>(bar(), ReadOutProperty); }
    QString value() const override {
        QWidget* r = readOut();
        return r ? shown(r) : QString();
    }

    // With a read-out, the bar is its text: the position means nothing to the user and would be
    // spoken as a number.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface && readOut())
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::ValueInterface && !readOut())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Orca speaks a scroll bar's name and role when it takes the focus, and no text: the name
    // carries the value.
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && readOut())
            s = (s + ' ' + value()).trimmed();
        else if (t == QAccessible::Value)
            s = readOut() ? value() : QString::number(bar()->value());
        return s;
    }

    QVariant currentValue() const override { return bar()->value(); }
    void setCurrentValue(const QVariant& v) override { bar()->setValue(v.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }
};

// An option or check box: its caption, the caption of its row before it, its group's question as
// the label it is labelled by (which Orca speaks before an option when the focus comes to it).
class ChoiceAccessible : public QAccessibleWidget {
  public:
    ChoiceAccessible(QAbstractButton* b, QAccessible::Role r) : QAccessibleWidget(b, r) {}
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        // One without a caption of its own is named as the toolkit names it: by its label.
        if (t != QAccessible::Name || !button()->accessibleName().isEmpty() ||
            button()->text().isEmpty())
            return QAccessibleWidget::text(t);
        QStringList parts;
        for (const QPointer<QLabel>& l : button()->property(RowCaptionProperty).value<Labels>())
            if (l)
                parts << shown(l);
        parts << shown(button());
        return parts.join(' ').simplified();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }
    Relations relations(QAccessible::Relation match) const override {
        Relations out;
        if (match & QAccessible::Label)
            if (QWidget* q = linked<QWidget>(button(), QuestionProperty))
                if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(q))
                    out.append({i, QAccessible::Label});
        return out + QAccessibleWidget::relations(match);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == toggleAction() || action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// A text box as the toolkit's line edit shows it to a screen reader, but for its text
// attributes: the toolkit's gives each character a run of its own that ends where it starts, and
// Orca, which speaks a box's line run by run, takes the end of the last run for the end of the
// text and so drops the last character ("-1" for "-10"). A box's text has one run.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
  public:
    explicit TextBoxAccessible(QLineEdit* e) : QAccessibleWidget(e, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    // A password's characters are not told.
    bool told() const { return box()->echoMode() == QLineEdit::Normal; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        QString s;
        if (t == QAccessible::Value) {
            if (told())
                s = box()->text();
            else if (box()->echoMode() != QLineEdit::NoEcho)
                s = QString(box()->text().size(), QLatin1Char('*'));
        }
        if (s.isEmpty())
            s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description)
            s = box()->placeholderText();
        return s;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString s = text;
        int at = 0;
        if (box()->validator() && box()->validator()->validate(s, at) != QValidator::Acceptable)
            return;
        box()->setText(s);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = box()->isReadOnly();
        if (!told())
            s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        *start = offset >= 0 && offset < count ? 0 : offset;
        *end = offset >= 0 && offset < count ? count : offset;
        return {};
    }
    int characterCount() const override { return int(box()->text().size()); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return start > end || !told() ? QString() : box()->text().mid(start, end - start);
    }
    // Where the character stands, measured from the caret, which the box places itself.
    QRect characterRect(int offset) const override {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return {};
        const QFontMetrics fm(box()->font());
        const QString t = box()->text();
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = caret.x() + fm.horizontalAdvance(t.left(offset)) -
                      fm.horizontalAdvance(t.left(box()->cursorPosition()));
        QRect r(x, caret.y(), fm.horizontalAdvance(ch), fm.height());
        r.moveTo(box()->mapToGlobal(r.topLeft()));
        return r;
    }
    int offsetAtPoint(const QPoint& point) const override {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0)
            return;
        *start = box()->selectionStart();
        *end = *start + int(box()->selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, -1, start, end);
        return QAccessibleTextInterface::textBeforeOffset(at(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, 1, start, end);
        return QAccessibleTextInterface::textAfterOffset(at(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (!told())
            return none(start, end);
        if (ownPieces(type))
            return piece(at(offset), type, 0, start, end);
        return QAccessibleTextInterface::textAtOffset(at(offset), type, start, end);
    }
    void scrollToSubstring(int start, int end) override {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }

    void deleteText(int start, int end) override {
        box()->setText(box()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override {
        box()->setText(box()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override {
        box()->setText(box()->text().replace(start, end - start, text));
    }

  private:
    // -2 asks at the caret.
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // The toolkit's own search for a word's bounds never ends where its boundary finder has none
    // to give (at the start of "-10"): a screen reader asking for a word froze the program. A box
    // finds its words itself; it holds one line, which is its one sentence and paragraph.
    static bool ownPieces(QAccessible::TextBoundaryType type) {
        return type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary ||
               type == QAccessible::ParagraphBoundary;
    }
    // The piece at `offset` (the last at the text's end), or the one `step` pieces on from it.
    QString piece(int offset, QAccessible::TextBoundaryType type, int step, int* start,
                  int* end) const {
        const QString t = box()->text();
        const int count = int(t.size());
        QList<int> bounds{0};
        if (type == QAccessible::WordBoundary) {
            QTextBoundaryFinder words(QTextBoundaryFinder::Word, t);
            for (qsizetype b = words.toNextBoundary(); b > bounds.last() && b <= count;
                 b = words.toNextBoundary())
                bounds << int(b);
        }
        if (bounds.last() != count)
            bounds << count;
        if (count == 0 || offset < 0 || offset > count)
            return none(start, end);
        qsizetype i = 0;
        while (i + 2 < bounds.size() && bounds[i + 1] <= offset)
            ++i;
        i += step;
        if (i < 0 || i + 1 >= bounds.size())
            return none(start, end);
        *start = bounds[i];
        *end = bounds[i + 1];
        return t.mid(*start, *end - *start);
    }
    static QString none(int* start, int* end) {
        *start = *end = -1;
        return {};
    }
};

QAccessibleInterface* controlAccessible(const QString& className, QObject* o) {
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<QLineEdit*>(o));
    if (className == QLatin1String(ComboBox::staticMetaObject.className()))
        return new ComboAccessible(static_cast<QComboBox*>(o));
    if (className == QLatin1String(ScrollBar::staticMetaObject.className()))
        return new BarAccessible(static_cast<QAbstractSlider*>(o));
    if (className == QLatin1String(OptionButton::staticMetaObject.className()))
        return new ChoiceAccessible(static_cast<QAbstractButton*>(o), QAccessible::RadioButton);
    if (className == QLatin1String(CheckBox::staticMetaObject.className()))
        return new ChoiceAccessible(static_cast<QAbstractButton*>(o), QAccessible::CheckBox);
    return nullptr;
}

// Orca takes a focused box whose caret or selection it hears of for where the focus is, without a
// word, and the focus event that follows is then for where it already is: silence. The toolkit
// tells of a box's caret and selection as the box takes the focus, before the focus itself, and
// of a box changed just before the focus moves to it, which Orca hears only once the box has the
// focus. So a box's caret and selection are told only while the focus is on it, and after the
// focus: held until then, or until the toolkit is done (the focus coming back from a menu, which
// the toolkit does not tell).
QAccessible::UpdateHandler toldBefore = nullptr;
QPointer<QObject> focusTold;
QPointer<TextBox> holding;

void passOn(QAccessibleEvent* e) {
    if (toldBefore) {
        toldBefore(e);
        return;
    }
    const QAccessible::UpdateHandler mine = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(mine);
}

// The held box's caret and selection as they stand now: a screen reader reads them afresh.
void tellHeld() {
    QPointer<TextBox> box = holding;
    holding = nullptr;
    if (!box)
        return;
    QAccessibleTextSelectionEvent selection(
        box, box->selectionStart(), box->selectionStart() + int(box->selectedText().size()));
    passOn(&selection);
    QAccessibleTextCursorEvent caret(box, box->cursorPosition());
    passOn(&caret);
}

void tellInOrder(QAccessibleEvent* e) {
    if (auto* box = qobject_cast<TextBox*>(e->object());
        box && (e->type() == QAccessible::TextCaretMoved ||
                e->type() == QAccessible::TextSelectionChanged)) {
        if (!box->hasFocus())
            return;
        if (focusTold != box) {
            if (holding != box) {
                tellHeld();
                holding = box;
                QTimer::singleShot(0, box, tellHeld);
            }
            return;
        }
    }
    if (e->type() == QAccessible::Focus)
        focusTold = e->object();
    passOn(e);
    if (e->type() == QAccessible::Focus && holding && holding == e->object())
        tellHeld();
}

// Before any window is built: a control's interface is made when it is first asked for, and
// kept.
void installControlAccessibles() {
    QAccessible::installFactory(controlAccessible);
    toldBefore = QAccessible::installUpdateHandler(tellInOrder);
}

// A notification, shown to a screen reader the moment its text is set: Orca speaks a
// notification as it is shown.
class Announcement : public QAccessibleObject {
  public:
    explicit Announcement(QObject* o) : QAccessibleObject(o) {}
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? object()->objectName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

} // namespace forms

namespace {
void installControlAccessibles() {
    forms::installControlAccessibles();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installControlAccessibles)

namespace forms {

namespace {
constexpr const char* AnnouncementOrder = "tavoAnnouncement";
}

void announce(QWidget* window, const QString& text) {
    // A screen reader asks for a notification's text when it comes to the notification, which
    // may be after the next announcement: each of a few in a row is a notification of its own,
    // the oldest taken again.
    constexpr int Kept = 4;
    QObject* a = nullptr;
    int count = 0, last = 0;
    for (QObject* o : window->children())
        if (const int n = o->property(AnnouncementOrder).toInt(); n > 0) {
            ++count;
            last = std::max(last, n);
            if (!a || n < a->property(AnnouncementOrder).toInt())
                a = o;
        }
    if (count < Kept) {
        a = new QObject(window);
        QAccessible::registerAccessibleInterface(new Announcement(a));
    }
    a->setProperty(AnnouncementOrder, last + 1);
    a->setObjectName(text.simplified());
    QAccessibleEvent shownNow(a, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shownNow);
}

void showResult(QLabel* result, const QString& name) {
    // Selectable by the keys, a label takes the focus and shows where it is by its cursor.
    result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    result->setFocusPolicy(Qt::StrongFocus);
    result->setAccessibleName(name.simplified());
}

void showResult(QLabel* result, const QLabel* caption) {
    showResult(result, caption ? shown(caption) + " " + shown(result) : QString());
}

QString lastAnnouncement(QWidget* window) {
    const QObject* newest = nullptr;
    for (const QObject* o : window->children())
        if (const int n = o->property(AnnouncementOrder).toInt();
            n > 0 && (!newest || n > newest->property(AnnouncementOrder).toInt()))
            newest = o;
    return newest ? newest->objectName() : QString();
}

void setReadOut(QAbstractSlider* bar, QWidget* readOut) {
    bar->setProperty(ReadOutProperty, QVariant::fromValue(QPointer<QWidget>(readOut)));
    // After the handlers that show the new value have run.
    QObject::connect(
        bar, &QAbstractSlider::valueChanged, bar,
        [bar] {
            if (QWidget* r = linked<QWidget>(bar, ReadOutProperty))
                ShownValue::changed(bar, shown(r));
        },
        Qt::QueuedConnection);
}

void setQuestion(QAbstractButton* option, QWidget* question) {
    option->setProperty(QuestionProperty, QVariant::fromValue(QPointer<QWidget>(question)));
}

void setRowCaption(QAbstractButton* box, const std::vector<QLabel*>& captions) {
    Labels labels;
    for (QLabel* l : captions)
        labels << QPointer<QLabel>(l);
    box->setProperty(RowCaptionProperty, QVariant::fromValue(labels));
}

QString spokenValue(QWidget* control) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    if (!i)
        return {};
    if (QAccessibleTextInterface* t = i->textInterface(); t && !qobject_cast<QLineEdit*>(control))
        return t->text(0, t->characterCount()).simplified();
    if (QAccessibleValueInterface* v = i->valueInterface())
        return v->currentValue().toString();
    return {};
}

QString spokenQuestion(QWidget* option) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(option);
    if (!i)
        return {};
    const Relations labels = i->relations(QAccessible::Label);
    return labels.isEmpty() || !labels.front().first
               ? QString()
               : labels.front().first->text(QAccessible::Name).simplified();
}

} // namespace forms
