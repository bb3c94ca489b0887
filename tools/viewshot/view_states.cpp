/*
 * Keeps the registered states in one list, in the order of registration, and gives it out for
 * reading only.
 */
#include "view_states.h"

#include <utility>

namespace {

// Built on first use, so it exists whenever a state is registered.
std::vector<ViewState> &States() {
    static std::vector<ViewState> states;
    return states;
}

} // namespace

void RegisterViewState(ViewState state) {
    States().push_back(std::move(state));
}

const std::vector<ViewState> &RegisteredViewStates() {
    return States();
}
