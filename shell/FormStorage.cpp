/*
 * Saves and restores chosen properties of a form's controls through the settings opened by
 * OtworzUstawienia. Each StoredProperty names a child by objectName and one of six property names.
 * Read and Write dispatch first on that name, then on the widget's type, so a pair that does not
 * fit reads an invalid QVariant and writes nothing. Names are compared as C strings, exact and
 * case-sensitive.
 */
#include "shell/FormStorage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "core/Ustawienia.h"
#include "shell/db/DateEdit.h"

namespace rpr {

namespace {

bool Is(const StoredProperty& p, const char* name) {
    return qstrcmp(p.property, name) == 0;
}

QVariant Read(QWidget* w, const StoredProperty& p) {
    if (Is(p, "Checked")) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
    } else if (Is(p, "ItemIndex")) {
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    } else if (Is(p, "Value")) {
        if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
        if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return d->value();
    } else if (Is(p, "Text")) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    } else if (Is(p, "Date")) {
        if (auto* d = qobject_cast<db::DateEdit*>(w)) return d->date();
    } else if (Is(p, "Color")) {
        // Color works on any widget: the colour of its background role, as a name such as
        // "#rrggbb".
        return w->palette().color(w->backgroundRole()).name();
    }
    // An unknown property or an unfitting widget gives an invalid QVariant, and save stores that
    // too.
    return {};
}

void Write(QWidget* w, const StoredProperty& p, const QVariant& v) {
    if (Is(p, "Checked")) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(v.toBool());
    } else if (Is(p, "ItemIndex")) {
        // A stored value that does not convert gives index 0.
        if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(v.toInt());
    } else if (Is(p, "Value")) {
        if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(v.toInt());
        if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) d->setValue(v.toDouble());
    } else if (Is(p, "Text")) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v.toString());
    } else if (Is(p, "Date")) {
        // An invalid stored date leaves the date edit unchanged.
        if (auto* d = qobject_cast<db::DateEdit*>(w); d && v.toDate().isValid()) d->setDate(v.toDate());
    } else if (Is(p, "Color")) {
        const QColor c(v.toString());
        // A stored name that does not parse as a colour leaves the palette untouched.
        if (!c.isValid()) return;
        QPalette pal = w->palette();
        pal.setColor(w->backgroundRole(), c);
        w->setPalette(pal);
    }
}

}  // namespace

FormStorage::FormStorage(QWidget* form, QString path, QList<StoredProperty> properties)
    : form_(form), path_(std::move(path)), properties_(std::move(properties)) {}

QString FormStorage::valueName(const StoredProperty& p) {
    // Example: {"chkbX", "Checked"} gives "chkbX.Checked".
    return QString::fromLatin1(p.control) + QLatin1Char('.') + QString::fromLatin1(p.property);
}

QWidget* FormStorage::control(const StoredProperty& p) const {
    // A recursive findChild by objectName; with duplicate names it returns the first one found.
    return form_->findChild<QWidget*>(QString::fromLatin1(p.control));
}

void FormStorage::restore() const {
    auto s = OtworzUstawienia(path_);
    for (const StoredProperty& p : properties_) {
        QWidget* w = control(p);
        const QString name = valueName(p);
        // A missing control or a key never stored is skipped, so the control keeps its design
        // value.
        if (w && s->contains(name)) Write(w, p, s->value(name));
    }
}

void FormStorage::save() const {
    auto s = OtworzUstawienia(path_);
    for (const StoredProperty& p : properties_) {
        if (QWidget* w = control(p)) s->setValue(valueName(p), Read(w, p));
    }
    // sync writes the values at once instead of waiting for the settings object to do it.
    s->sync();
}

}  // namespace rpr
