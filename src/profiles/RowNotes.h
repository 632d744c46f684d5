#pragma once

#include <QString>

namespace vidora {

// What a profile row's caption does not tell about the file it makes: the row's tooltip in the
// profile chooser. Empty for a row that keeps what its caption says.
QString rowNote(int profileIndex);

} // namespace vidora
