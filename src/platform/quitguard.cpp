#include "quitguard.h"

#include <map>
#include <vector>

namespace velmora {
namespace {

struct Registry {
    bool quitting = false;
    int nextId = 1;
    std::map<int, std::function<void()>> scopes;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

bool quitRequested() { return registry().quitting; }

CancelScope::CancelScope(std::function<void()> cancel) : id_(registry().nextId++)
{
    Registry &r = registry();
    if (r.quitting) {
        // Started after the request: end at once.
        if (cancel)
            cancel();
        return;
    }
    r.scopes.emplace(id_, std::move(cancel));
}

CancelScope::~CancelScope() { registry().scopes.erase(id_); }

void requestQuit()
{
    Registry &r = registry();
    r.quitting = true;
    // A cancellation may end a scope (and so erase it) or start none; take
    // the list first and call each that is still alive, newest first.
    std::vector<int> ids;
    for (const auto &[id, fn] : r.scopes)
        ids.push_back(id);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const auto found = r.scopes.find(*it);
        if (found == r.scopes.end())
            continue;
        std::function<void()> fn = std::move(found->second);
        r.scopes.erase(found);
        if (fn)
            fn();
    }
}

void resetQuitRequest()
{
    Registry &r = registry();
    r.quitting = false;
}

} // namespace velmora
