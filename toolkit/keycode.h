#pragma once

class QKeyEvent;

namespace tk {

// The toolkit's key code of a key event, as the classic toolkit numbers its
// keys: letters A to Z are 65 to 90 and the top row's digits 48 to 57,
// whatever Shift or Caps Lock do; a punctuation mark has the code of the
// US keyboard's key that types it ("," 188, ";" 186), other symbols none
// (0); the named keys have their own (F1 112, Left 37, Delete 46). A letter
// of a layout without Latin letters, a key that types nothing, and AltGr on
// a letter key give the letter of the key's place on a US keyboard.
int keyCode(const QKeyEvent* event);

} // namespace tk
