#pragma once

#include <QValidator>

class QLineEdit;

namespace rpr::list {

// Turns what is typed into upper or lower case (Polish letters included).
class LetterCase : public QValidator {
    Q_OBJECT
public:
    LetterCase(bool upper, QObject* parent) : QValidator(parent), upper_(upper) {}
    State validate(QString& input, int& pos) const override;

private:
    bool upper_;
};

void forceUpperCase(QLineEdit* editor);
void forceLowerCase(QLineEdit* editor);

}  // namespace rpr::list
