#pragma once
// The production message boxes: QMessageBox with exactly the given text,
// title (the application title when none) and icon, and a single OK button.
#include "platform/messagebox.h"

namespace velmora {

class QtMessageBoxes final : public MessageBoxes {
public:
    void show(const QString &text, const QString &title, MsgIcon icon) override;
};

} // namespace velmora
