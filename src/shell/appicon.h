#pragma once
// The program's icon: an open ledger book with a green ribbon, drawn in
// code so it stays crisp at every size from 16 to 256 pixels.
#include <QPixmap>

namespace velmora {

QPixmap velmoraIcon(int size);

} // namespace velmora
