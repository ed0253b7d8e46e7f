#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where route building reaches the map scene controller and the screens. Each call goes to its owner
// when that owner is built; until then it does the part the route cannot go without.
namespace routelinks {

// Where the toasts of route building go: the scene that has a toast overlay sets it.
using ToastSink = std::function<void(const std::string& text)>;
void setToastSink(ToastSink sink);

// The toast of a route that cannot be planned: logged as "toast: TEXT" and handed to the toast sink
// when the scene has set one.
void showToast(std::string_view text);

// The floor whose model is shown: the floor of the shown marker, 0 when none is shown.
int displayedFloor();

// Shows the model of `floor` and hides the other floor models (the map scene controller's switch).
void displayFloor(int floor);

}  // namespace routelinks
