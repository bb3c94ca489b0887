/*
 * Runs a dialogue as a walk through named entries. startDialogue() shows the main entry or leaves
 * its name pending until onOpened() picks it up; show() sends an entry and remembers its name, and
 * the host's answer is then looked up against that name to find the next one. The current and
 * pending names share stateMutex_, which is released before anything is sent.
 */
#include "module_script_mmi.h"

namespace tavello::vstick {

namespace {

constexpr uint8_t kSetMmiMode = 0x01;
constexpr uint8_t kHighLevel = 0x01;
constexpr uint8_t kAnswerGiven = 0x01;

std::vector<uint8_t> textLast(const std::string &text) {
    return apdu::encode(tag::kTextLast, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> menuBody(const MmiEntry &entry) {
    // The item count comes first, then title, subtitle and bottom, then the items. Empty texts are
    // coded too, so the items start at the fourth text: two items make five texts.
    std::vector<uint8_t> body = {static_cast<uint8_t>(entry.items.size())};
    for (const std::string *text : {&entry.title, &entry.subTitle, &entry.bottom}) {
        const std::vector<uint8_t> coded = textLast(*text);
        body.insert(body.end(), coded.begin(), coded.end());
    }
    for (const std::string &item : entry.items) {
        const std::vector<uint8_t> coded = textLast(item);
        body.insert(body.end(), coded.begin(), coded.end());
    }
    return body;
}

std::vector<uint8_t> enquiryBody(const MmiEntry &entry) {
    std::vector<uint8_t> body = {static_cast<uint8_t>(entry.blind ? 1 : 0), entry.answerLength};
    body.insert(body.end(), entry.text.begin(), entry.text.end());
    return body;
}

} // namespace

void MmiScript::startDialogue(ModuleSessions &sessions) {
    if (session()) {
        show(sessions, kMainEntry);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Stored before the session is requested, so that onOpened() finds it whenever the opening
        // comes.
        pending_ = kMainEntry;
    }
    sessions.openSession(resource::kMmi);
}

bool MmiScript::show(ModuleSessions &sessions, const std::string &name) {
    const std::optional<uint16_t> ssnb = session();
    if (!ssnb) {
        return false;
    }
    // Tested before the lookup, so an entry named "close" would never be shown.
    if (name == kCloseEntry) {
        return sessions.closeSession(*ssnb);
    }
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        current_ = name;
    }
    const MmiEntry &entry = found->second;
    switch (entry.kind) {
    case MmiEntry::Kind::Menu:
        return send(sessions, *ssnb, tag::kMenuLast, menuBody(entry));
    case MmiEntry::Kind::List:
        return send(sessions, *ssnb, tag::kListLast, menuBody(entry));
    case MmiEntry::Kind::Enquiry:
        return send(sessions, *ssnb, tag::kEnq, enquiryBody(entry));
    }
    return false;
}

void MmiScript::onOpened(ModuleSessions &sessions, uint16_t ssnb) {
    if (refuses()) {
        return;
    }
    send(sessions, ssnb, tag::kDisplayControl, {kSetMmiMode, kHighLevel});
    std::string pending;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        // Swapping empties pending_, so a later reopening does not show the entry again.
        pending.swap(pending_);
    }
    if (!pending.empty()) {
        show(sessions, pending);
    }
}

// The entry a menu_answ or answ leads to; empty for none.
std::string MmiScript::entryAfter(const apdu::Apdu &answer) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    auto found = entries_.find(current_);
    if (found == entries_.end() || answer.body.empty()) {
        return {};
    }
    const MmiEntry &entry = found->second;
    if (answer.tag == tag::kMenuAnsw) {
        const size_t choice = answer.body[0];
        // Choices count from 1 and 0 leads nowhere. With next = {"pin", ""}, choice 1 gives "pin"
        // while choice 2 gives the empty name, and nothing more is sent.
        return choice >= 1 && choice <= entry.next.size() ? entry.next[choice - 1] : std::string();
    }
    return answer.body[0] == kAnswerGiven ? entry.nextOnAnswer : std::string();
}

void MmiScript::onApdu(ModuleSessions &sessions, uint16_t, const apdu::Apdu &apdu) {
    if (apdu.tag != tag::kMenuAnsw && apdu.tag != tag::kAnsw) {
        return;
    }
    const std::string next = entryAfter(apdu);
    if (!next.empty()) {
        show(sessions, next);
    }
}

} // namespace tavello::vstick
