#pragma once
// The sign-in and main-window forms registered without the browser and the
// editor, so a test can put stand-ins of its own in their place.
namespace velmora::test {

// Forgets every registration, then registers the login dialog, the main
// window, the about box and the password change.
void registerShellForms();

// Deletes the forms that were closed (they go with deleteLater).
void flushDeletes();

} // namespace velmora::test
