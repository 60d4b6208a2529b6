#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>

#include "BazaRejestrow.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {

// Windows on the registry rows; modal windows are driven by the test's runner instead of an
// event loop (the runner gets each dialog as it would be shown).
class OknaRejestrow : public BazaRejestrow {
protected:
    OknaRejestrow() {
        poprzedni_ = list::setModalRunner([this](QDialog& d) {
            ++pokazanych;
            if (!modalnie) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            d.show();  // as exec shows it
            return modalnie(d);
        });
    }
    ~OknaRejestrow() override { list::setModalRunner(poprzedni_); }

    template <class T>
    static T* dziecko(QObject* o, const char* nazwa) {
        T* t = o->findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_NE(t, nullptr) << nazwa;
        return t;
    }
    static void tekst(QObject* o, const char* nazwa, const QString& t) {
        QLineEdit* e = dziecko<QLineEdit>(o, nazwa);
        e->setText(t);
        Q_EMIT e->textEdited(t);
        Q_EMIT e->editingFinished();
    }

    std::function<int(QDialog&)> modalnie;
    int pokazanych = 0;

private:
    list::ModalRunner poprzedni_;
};

}  // namespace rpr::test
