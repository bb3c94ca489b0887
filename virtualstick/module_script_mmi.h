// The module's MMI: once its session opens it sets high-level mode, then
// serves its entries (menus, lists and enquiries), each leading to the next
// entry by the host's choice or answer. It records every answer of the host
// (received()) and every close (closes()).
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_MMI_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_MMI_H

#include "module_script.h"

#include <map>
#include <string>

namespace tavello::vstick {

// The entry a dialogue starts with, and the name that makes the module close
// its MMI session instead of showing an entry.
inline constexpr const char *kMainEntry = "main";
inline constexpr const char *kCloseEntry = "close";

struct MmiEntry {
    enum class Kind { Menu, List, Enquiry };
    Kind kind = Kind::Menu;
    // Menus and lists.
    std::string title;
    std::string subTitle;
    std::string bottom;
    std::vector<std::string> items;
    std::vector<std::string> next; // by choice: next[0] for item 1
    // Enquiries.
    std::string text;
    bool blind = false;
    uint8_t answerLength = 0;
    std::string nextOnAnswer;
};

using MmiEntries = std::map<std::string, MmiEntry>;

class MmiScript : public RecordingScript {
public:
    explicit MmiScript(MmiEntries entries, bool refuse = false)
        : RecordingScript(refuse), entries_(std::move(entries)) {}
    // Starts the dialogue with the main entry; opens the MMI session first
    // when none is open.
    void startDialogue(ModuleSessions &sessions);
    // Sends an entry (or closes, for kCloseEntry) on the open session.
    bool show(ModuleSessions &sessions, const std::string &name);

protected:
    void onOpened(ModuleSessions &sessions, uint16_t ssnb) override;
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;

private:
    std::string entryAfter(const apdu::Apdu &answer);

    const MmiEntries entries_;
    std::mutex stateMutex_;
    std::string current_;
    std::string pending_; // shown once the session opens
};

} // namespace tavello::vstick

#endif
