#pragma once

#include <QFrame>
#include <memory>

#include "core/UiServices.h"

class QLabel;
class QToolButton;

namespace rpr {

class ZegarJednorazowy;

// A balloon that points at a control: an icon of its kind, a bold title, the text and a close
// button. It hides itself when its time is up; a new message replaces the one shown.
class BalloonHint : public QFrame {
    Q_OBJECT
public:
    explicit BalloonHint(QWidget* parent = nullptr);
    ~BalloonHint() override;

    // Shows the balloon under the middle of `anchor` (at the mouse when there is none).
    void showAt(QWidget* anchor, RodzajDymka kind, const QString& title, const QString& text,
                int ms);

    // The balloon the UI services show; created on first use.
    static BalloonHint& shared();

    QString title() const;
    QString text() const;
    RodzajDymka kind() const { return kind_; }

private:
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    QToolButton* close_;
    std::unique_ptr<ZegarJednorazowy> timer_;
    RodzajDymka kind_ = RodzajDymka::Informacja;
};

}  // namespace rpr
