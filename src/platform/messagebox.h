#pragma once
// Every message the program shows goes through this interface, so that the
// data layer can report errors without a widget header and tests can record
// what the user would have seen. Every box has a single OK button. Once the
// program is ending, no box is shown any more.
#include "quitguard.h"

#include <QString>

namespace velmora {

enum class MsgIcon { None, Information, Critical };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // An empty title means "no title of its own": the box shows the
    // application title instead.
    virtual void show(const QString &text, const QString &title, MsgIcon icon) = 0;
};

// The boxes in use. Until something is installed, messages go to stderr.
MessageBoxes &messageBoxes();
// Installs `boxes` (not owned); nullptr restores the stderr fallback.
void setMessageBoxes(MessageBoxes *boxes);

inline void msgBox(const QString &text, const QString &title = QString(),
                   MsgIcon icon = MsgIcon::None)
{
    if (quitRequested())
        return;
    messageBoxes().show(text, title, icon);
}

} // namespace velmora
