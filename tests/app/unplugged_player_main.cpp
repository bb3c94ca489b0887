// The player with no stick plugged in: the virtual stick's device, never
// plugged, stands in for the USB buses, whatever the machine has.
#include "run_player.h"
#include "usb_backend_choice.h"
#include "virtual_usb_backend.h"

int main(int argc, char **argv) {
    // The stick link's threads use the backend until the process ends.
    static tavello::vstick::VirtualUsbBackend *const backend =
        new tavello::vstick::VirtualUsbBackend(tavello::vstick::VirtualStickDevice::create({}));
    tavello::usb::setBackend(backend);
    return RunPlayer(argc, argv);
}
