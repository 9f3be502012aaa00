// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_reader.h"

#include "controls.h"
#include "text_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextDocumentFragment>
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

QAccessibleInterface* controlAccessible(const QString& className, QObject* o) {
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return textBoxAccessible(static_cast<QLineEdit*>(o));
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

// Before any window is built: a control's interface is made when it is first asked for, and
// kept.
void installControlAccessibles() {
    QAccessible::installFactory(controlAccessible);
    tellTextBoxCaretsAfterFocus();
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

std::vector<Announced> announcementsIn(const QWidget* window) {
    std::vector<Announced> out;
    for (const QObject* o : window->children())
        if (const int n = o->property(AnnouncementOrder).toInt(); n > 0)
            out.push_back({n, o->objectName()});
    std::sort(out.begin(), out.end(),
              [](const Announced& a, const Announced& b) { return a.turn < b.turn; });
    return out;
}

QString lastAnnouncement(QWidget* window) {
    const std::vector<Announced> told = announcementsIn(window);
    return told.empty() ? QString() : told.back().text;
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
