// What every host resource does with the proxy's messages: the checks and
// the dispatch by message type that open each resource's handler, the table
// of its sessions, and the answers it sends to the proxy besides its APDUs.
#ifndef TAVELLO_CIRESOURCE_RESOURCE_MESSAGES_H
#define TAVELLO_CIRESOURCE_RESOURCE_MESSAGES_H

#include "apdu_walk.h"
#include "cistack/itc.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <stdint.h>
#include <utility>

namespace tavello::ciresource {

// How one resource handles the proxy's messages. A null handler leaves its
// message unhandled.
struct ResourceHandlers {
    const char *name;       // of the handler, for the trace: "rm_on_message"
    const char *assertPath; // of the resource, for the ASSERT line
    uint32_t traceModule;
    void (*openRequest)(const itc_session_request_t &request) = nullptr;
    void (*opened)(uint16_t ssnb) = nullptr;
    void (*broken)(uint16_t ssnb) = nullptr;
    // Each APDU of an APP_APDU in order; a buffer whose lengths do not add
    // up ends the walk with the lengthError line.
    void (*apdu)(uint16_t ssnb, const ApduView &apdu) = nullptr;
    const char *lengthError = "";
    // The APP_APDU as a whole, for a resource that hands it to its task.
    void (*apdus)(const itc_app_apdu_t &apdus) = nullptr;
    void (*timer)(uint16_t ssnb) = nullptr;
    void (*connectionDeleted)(uint8_t tcid) = nullptr;
    // Unhandled types are traced as unknown, or silently ignored.
    bool traceUnknownTypes = true;
};

// Hands one message of the proxy to the resource's handlers; 0. line is
// the caller's, for the ASSERT line of a null message.
int dispatchResourceMessage(const xmsg *msg, const ResourceHandlers &handlers, int line);

// The sessions of one resource: Capacity entries, each the number of an
// open session with the resource's State of it. One lock guards the table,
// so that another thread may read it while "rm" opens and closes sessions;
// nothing is sent while it is held.
template <typename State, std::size_t Capacity> class SessionTable {
public:
    // The table with its lock held, for one or more steps in one go:
    // sessions.lock().free(ssnb), or a named view for several.
    class Locked {
    public:
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;

        // The state of the session with that number, or null. Only through a
        // named view, so the lock is still held while the state is used.
        State *find(uint16_t ssnb) & {
            for (Entry &entry : table_.entries_) {
                if (entry.inUse && entry.ssnb == ssnb) {
                    return &entry.state;
                }
            }
            return nullptr;
        }
        State *find(uint16_t ssnb) && = delete;

        // Takes the first free entry for the session; false when all are in
        // use.
        bool allocate(uint16_t ssnb, State initial = State{}) {
            for (Entry &entry : table_.entries_) {
                if (!entry.inUse) {
                    entry = Entry{true, ssnb, std::move(initial)};
                    return true;
                }
            }
            return false;
        }

        // Frees every entry of the session, cleared whole so that no stale
        // state is left; false when it had none.
        bool free(uint16_t ssnb) {
            bool freed = false;
            for (Entry &entry : table_.entries_) {
                if (entry.inUse && entry.ssnb == ssnb) {
                    entry = Entry{};
                    freed = true;
                }
            }
            return freed;
        }

        void clear() {
            for (Entry &entry : table_.entries_) {
                entry = Entry{};
            }
        }

        // visit(uint16_t ssnb, State &state) for each open session, in table
        // order.
        template <typename Visit> void forEach(Visit &&visit) {
            for (Entry &entry : table_.entries_) {
                if (entry.inUse) {
                    visit(entry.ssnb, entry.state);
                }
            }
        }

    private:
        friend class SessionTable;
        explicit Locked(SessionTable &table) : table_(table), guard_(table.lock_) {}

        SessionTable &table_;
        std::lock_guard<std::mutex> guard_;
    };

    Locked lock() { return Locked(*this); }

private:
    struct Entry {
        bool inUse = false;
        uint16_t ssnb = 0;
        State state{};
    };

    std::mutex lock_;
    std::array<Entry, Capacity> entries_{};
};

// Answers an APP_OPEN_SS_REQ: status 0 accepts the session.
void answerOpenSession(const itc_session_request_t &request, uint8_t status);
// Answers an APP_OPEN_SS_REQ by taking an entry of the table for the
// session: status 0 when one was free, the refusal when all are in use.
template <typename State, std::size_t Capacity>
void openSession(SessionTable<State, Capacity> &sessions, const itc_session_request_t &request,
                 State initial = State{}, uint8_t refusal = SS_UNAVAILABLE) {
    const bool taken = sessions.lock().allocate(request.ssnb, std::move(initial));
    answerOpenSession(request, taken ? static_cast<uint8_t>(SS_OK) : refusal);
}
// APP_CLOSE_SS_REQ: the resource closes one of its sessions.
void requestSessionClose(uint16_t ssnb);
// The session an APP_TMPEND belongs to: the low half of its parameter, by
// which the proxy found it.
uint16_t timerSession(const xmsg &msg);

} // namespace tavello::ciresource

#endif
