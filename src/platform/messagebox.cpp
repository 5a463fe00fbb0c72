/*
 * Holds the installed message-box sink in a file-level pointer and falls back to a sink that
 * prints each message to stderr as "[title] text", ignoring the icon.
 */
#include "messagebox.h"

#include <cstdio>

namespace velmora {
namespace {

class StderrBoxes final : public MessageBoxes {
public:
    void show(const QString &text, const QString &title, MsgIcon) override
    {
        std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(text));
    }
};

StderrBoxes g_fallback;
MessageBoxes *g_current = nullptr;

} // namespace

MessageBoxes &messageBoxes() { return g_current ? *g_current : g_fallback; }
void setMessageBoxes(MessageBoxes *boxes) { g_current = boxes; }

} // namespace velmora
