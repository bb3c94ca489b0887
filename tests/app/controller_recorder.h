// Connects to every signal of the controller as the main window and the
// views do (auto; the three subtitle signals direct; FillBoxSig auto too)
// and records each emission as its slot saw it: the bytes of the record it
// points at, its other arguments, whether the slot ran on the GUI thread
// and, elsewhere, the receiver task it ran on. A subtitle image is copied
// and its array freed, as the overlay frees it.
#ifndef TAVELLO_TESTS_APP_CONTROLLER_RECORDER_H
#define TAVELLO_TESTS_APP_CONTROLLER_RECORDER_H

#include "kv_controller.h"
#include "teletext_page_text.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavello::test {

struct SeenSignal {
    std::string name;
    // The record the pointer argument points at (the image of
    // DrawSubtitleBmp, the nine bytes behind the flag of
    // StickUpgradeStatusSig, the descriptor of the drawing signals).
    QByteArray record;
    // The integer arguments, in order.
    std::vector<qlonglong> values;
    // Texts of a menu (title, sub-title, bottom, the choices) or an
    // enquiry: length + 1 bytes from each text pointer, null for none.
    QByteArrayList texts;
    bool onGuiThread = false;
    std::string task;
    // DrawSubtitleBitmap: w x h bytes of the subtitle plane and the mask,
    // and the colour table behind the descriptor.
    QByteArray plane;
    QByteArray mask;
    QByteArray clut;
    // The planes lock was held while the slot ran (direct slots only).
    bool planesLocked = false;
    // DrawSubtitleBmp: the address of the array.
    const void *array = nullptr;
};

class ControllerRecorder : public QObject {
    Q_OBJECT
public:
    explicit ControllerRecorder(KvController &controller, QObject *parent = nullptr);

    std::vector<SeenSignal> Seen(const std::string &name) const;
    std::vector<SeenSignal> All() const;
    size_t Count(const std::string &name) const;
    // Runs the event loop until n emissions of the signal have been seen;
    // false when the time ran out.
    bool WaitFor(const std::string &name, size_t n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // The page view as it was when the last teletext slot ran, read from the
    // glyph planes under the planes lock.
    std::optional<TeletextPlanes> LastTeletextView() const;
    // Runs in every slot before the emission is recorded.
    void OnSlot(std::function<void(const SeenSignal &)> check);

private:
    void Record(SeenSignal seen, bool direct = false);
    bool PlanesLockHeldElsewhere() const;

    KvController &m_controller;
    const Qt::HANDLE m_guiThread;
    mutable std::mutex m_mutex;
    std::vector<SeenSignal> m_seen;
    std::optional<TeletextPlanes> m_teletext;
    std::function<void(const SeenSignal &)> m_check;
};

} // namespace tavello::test

#endif
