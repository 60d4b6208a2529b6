/*
 * A validator that rewrites the input in place with db::WielkiePL or db::MalePL and accepts
 * everything; the helpers attach one owned by the editor.
 */
#include "shell/list/LetterCase.h"

#include <QLineEdit>

#include "core/db/TekstPL.h"

namespace rpr::list {

QValidator::State LetterCase::validate(QString& input, int&) const {
    input = upper_ ? db::WielkiePL(input) : db::MalePL(input);
    return Acceptable;
}

void forceUpperCase(QLineEdit* editor) {
    editor->setValidator(new LetterCase(true, editor));
}
void forceLowerCase(QLineEdit* editor) {
    editor->setValidator(new LetterCase(false, editor));
}

}  // namespace rpr::list
