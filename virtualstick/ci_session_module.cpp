// The module's session layer: its script of sessions, its answers to the
// host and its record of every SPDU.
#include "ci_session_module.h"

#include "module_pdu_coding.h"

#include "clock.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tavello::vstick {

namespace {

constexpr uint8_t kStatusOk = 0x00;

} // namespace

std::vector<SessionStep> defaultSessionScript() {
    // The order matters: runNextStep opens them one after another from the front.
    const uint32_t ids[] = {0x00010041, 0x00020041, 0x00030041, 0x00240041,
                            0x00400041, 0x00200041, 0x00961001};
    std::vector<SessionStep> script;
    for (uint32_t ressId : ids) {
        script.push_back(SessionStep{ressId});
    }
    return script;
}

// Shared with the threads of delayed steps, which may outlive the module.
// Scripts run under the (recursive) lock, so they may call back in.
class CiSessionModule::Impl : public ModuleSessions, public std::enable_shared_from_this<Impl> {
public:
    using Guard = std::lock_guard<std::recursive_mutex>;

    explicit Impl(std::vector<SessionStep> script) : script_(std::move(script)) {}

    mutable std::recursive_mutex mutex;
    // The _any variant is needed because std::condition_variable works with std::mutex alone, not
    // with a recursive one.
    mutable std::condition_variable_any changed;

    std::vector<SessionStep> script_;
    // Held back until plug copies it, so that nextStep_ and awaitedStep_ keep pointing into the
    // script they were counted in.
    std::vector<SessionStep> nextScript_;
    bool scriptChanged_ = false;
    std::map<uint32_t, std::shared_ptr<ResourceScript>> resourceScripts_;
    // Kept as int, not uint8_t, so that kNoAnswer (-1) fits beside the status bytes.
    std::map<uint32_t, int> closeAnswers_;
    uint8_t createSessionStatus_ = kStatusOk;

    std::map<uint16_t, uint32_t> sessions_;
    std::vector<SpduRecord> records_;

    void plug(CiModuleOutlet &outlet) {
        Guard guard(mutex);
        outlet_ = &outlet;
        // Plug, unplug and detach each raise the number; a delayed step that started under an
        // earlier one then finds a mismatch and sends nothing.
        ++generation_;
        if (scriptChanged_) {
            script_ = nextScript_;
            scriptChanged_ = false;
        }
        nextStep_ = 0;
        resetStep();
        runNextStep();
    }

    void unplug() {
        Guard guard(mutex);
        outlet_ = nullptr;
        ++generation_;
        resetStep();
        // The map is emptied before the scripts hear of it: a closed() that calls back in finds no
        // session open, and the loop runs over a copy nobody else can change.
        const auto ended = std::exchange(sessions_, {});
        for (const auto &[ssnb, ressId] : ended) {
            notifyClosed(ssnb, ressId);
        }
        changed.notify_all();
    }

    // Unlike unplug, this tells no script that its session closed. It cuts off the outlet for
    // delayed threads that still hold the Impl after the module is gone.
    void detach() {
        Guard guard(mutex);
        outlet_ = nullptr;
        ++generation_;
    }

    void fromHost(const uint8_t *data, size_t length) {
        Guard guard(mutex);
        // Recorded before decoding, so bytes that do not decode show up in the records too.
        record(SpduRecord::Direction::FromHost, std::vector<uint8_t>(data, data + length));
        const std::optional<spdu::HostSpdu> received = spdu::decodeFromHost(data, length);
        if (!received) {
            return;
        }
        switch (received->tag) {
        case spdu::kOpenSessionResponse:
            onOpenResponse(*received);
            break;
        case spdu::kSessionNumber:
            onApdu(*received);
            break;
        case spdu::kCreateSession:
            // This only answers: whatever the status, no entry is added to sessions_ here.
            send(spdu::createSessionResponse(createSessionStatus_, received->ressId,
                                             received->ssnb));
            break;
        case spdu::kCloseSessionRequest:
            onCloseRequest(*received);
            break;
        case spdu::kCloseSessionResponse:
            onCloseResponse(*received);
            break;
        default:
            break;
        }
    }

    bool sendApdu(uint16_t ssnb, const std::vector<uint8_t> &apdu) override {
        Guard guard(mutex);
        return sessions_.count(ssnb) != 0 && send(spdu::sessionNumber(ssnb, apdu));
    }

    bool closeSession(uint16_t ssnb) override {
        Guard guard(mutex);
        // The session stays in sessions_ until the host's response arrives and onCloseResponse
        // removes it.
        return sessions_.count(ssnb) != 0 && send(spdu::closeSessionRequest(ssnb));
    }

    bool openSession(uint32_t ressId) override {
        Guard guard(mutex);
        return send(spdu::openSessionRequest(ressId));
    }

    bool sendRaw(const std::vector<uint8_t> &bytes) override {
        Guard guard(mutex);
        return send(bytes);
    }

private:
    CiModuleOutlet *outlet_ = nullptr; // valid while plugged
    uint64_t generation_ = 0;          // one per plug
    size_t nextStep_ = 0;
    std::optional<size_t> awaitedStep_; // its open request is out
    bool stepReopened_ = false;
    // The session whose close response has to trigger the second open request of a closeAndReopen
    // step.
    std::optional<uint16_t> closingForReopen_;

    void resetStep() {
        awaitedStep_.reset();
        stepReopened_ = false;
        closingForReopen_.reset();
    }

    void record(SpduRecord::Direction direction, std::vector<uint8_t> bytes) {
        records_.push_back({os::currentClock().nowMs(), direction, std::move(bytes)});
        changed.notify_all();
    }

    bool send(const std::vector<uint8_t> &bytes) {
        // While unplugged nothing is recorded either, so each ToHost record stands for an SPDU
        // that was handed to the outlet.
        if (outlet_ == nullptr) {
            return false;
        }
        record(SpduRecord::Direction::ToHost, bytes);
        outlet_->queueToHost(bytes);
        return true;
    }

    ResourceScript *scriptOf(uint32_t ressId) {
        auto found = resourceScripts_.find(ressId);
        return found != resourceScripts_.end() ? found->second.get() : nullptr;
    }

    void notifyClosed(uint16_t ssnb, uint32_t ressId) {
        if (ResourceScript *script = scriptOf(ressId)) {
            script->closed(ssnb);
        }
    }

    void runNextStep() {
        // With steps 0 and 1 omitted, nextStep_ goes from 0 to 2 and step 2 is requested. If the
        // rest of the script is omitted, the method returns with no step awaited.
        while (nextStep_ < script_.size() && script_[nextStep_].omit) {
            ++nextStep_;
        }
        if (nextStep_ >= script_.size()) {
            return;
        }
        const SessionStep &step = script_[nextStep_];
        awaitedStep_ = nextStep_;
        stepReopened_ = false;
        if (step.delayMs == 0) {
            send(spdu::openSessionRequest(step.ressId));
            return;
        }
        // The thread sleeps without the lock, so host traffic goes on meanwhile. It owns a copy of
        // the step, as script_ may be replaced before it wakes, and self keeps the Impl alive.
        std::thread([self = shared_from_this(), generation = generation_, step] {
            os::currentClock().sleepMs(step.delayMs);
            Guard guard(self->mutex);
            if (self->generation_ == generation) {
                self->send(spdu::openSessionRequest(step.ressId));
            }
        }).detach();
    }

    bool answersAwaitedStep(const spdu::HostSpdu &answer) const {
        // The open request carries no session number, so the resource identifier is what ties an
        // answer to the awaited step.
        return awaitedStep_ && script_[*awaitedStep_].ressId == answer.ressId;
    }

    void onOpenResponse(const spdu::HostSpdu &answer) {
        const bool scripted = answersAwaitedStep(answer);
        if (answer.status == kStatusOk) {
            sessions_[answer.ssnb] = answer.ressId;
            // For a closeAndReopen step, say the host first answers with session 1: it is stored
            // and a close request goes out, while the step stays awaited. onCloseResponse removes
            // session 1, sets stepReopened_ and requests the resource again. The next answer, say
            // session 2, passes this test, reaches the resource's script and moves on to the next
            // step.
            if (scripted && script_[*awaitedStep_].closeAndReopen && !stepReopened_) {
                closingForReopen_ = answer.ssnb;
                send(spdu::closeSessionRequest(answer.ssnb));
                return;
            }
            changed.notify_all();
            if (ResourceScript *script = scriptOf(answer.ressId)) {
                script->opened(*this, answer.ssnb);
            }
        }
        // A refused open also ends the step, so one refusal does not stall the script. The next
        // request goes out after opened() has returned, behind anything that callback sent.
        if (scripted) {
            awaitedStep_.reset();
            ++nextStep_;
            runNextStep();
        }
    }

    void onApdu(const spdu::HostSpdu &received) {
        auto session = sessions_.find(received.ssnb);
        if (session == sessions_.end()) {
            return;
        }
        if (ResourceScript *script = scriptOf(session->second)) {
            script->apdu(*this, received.ssnb, received.apdu);
        }
    }

    void onCloseRequest(const spdu::HostSpdu &request) {
        auto session = sessions_.find(request.ssnb);
        // An unknown session number gets resource 0, and so status 0 unless closeAnswers_ has an
        // entry for 0.
        const uint32_t ressId = session != sessions_.end() ? session->second : 0;
        auto scripted = closeAnswers_.find(ressId);
        const int status = scripted != closeAnswers_.end() ? scripted->second : kStatusOk;
        // Checked before the cast below, which would turn -1 into status 255.
        if (status == kNoAnswer) {
            return;
        }
        send(spdu::closeSessionResponse(static_cast<uint8_t>(status), request.ssnb));
        // With any other status the session stays open and its script hears nothing.
        if (status == kStatusOk && session != sessions_.end()) {
            sessions_.erase(session);
            notifyClosed(request.ssnb, ressId);
            changed.notify_all();
        }
    }

    void onCloseResponse(const spdu::HostSpdu &answer) {
        auto session = sessions_.find(answer.ssnb);
        if (session == sessions_.end()) {
            return;
        }
        // Copied first, because erase invalidates the iterator.
        const uint32_t ressId = session->second;
        sessions_.erase(session);
        changed.notify_all();
        // An empty optional equals no number, so ordinary closes pass on to notifyClosed. The
        // reopen case returns before it, since the script was not told of the first opening
        // either.
        if (closingForReopen_ == answer.ssnb) {
            closingForReopen_.reset();
            stepReopened_ = true;
            send(spdu::openSessionRequest(ressId));
            return;
        }
        notifyClosed(answer.ssnb, ressId);
    }
};

CiSessionModule::CiSessionModule(std::vector<SessionStep> script)
    : impl_(std::make_shared<Impl>(std::move(script))) {}

CiSessionModule::~CiSessionModule() {
    impl_->detach();
}

void CiSessionModule::setScript(std::vector<SessionStep> script) {
    Impl::Guard guard(impl_->mutex);
    impl_->nextScript_ = std::move(script);
    impl_->scriptChanged_ = true;
}

void CiSessionModule::setResourceScript(uint32_t ressId, std::shared_ptr<ResourceScript> script) {
    Impl::Guard guard(impl_->mutex);
    impl_->resourceScripts_[ressId] = std::move(script);
}

void CiSessionModule::setCloseAnswer(uint32_t ressId, int status) {
    Impl::Guard guard(impl_->mutex);
    impl_->closeAnswers_[ressId] = status;
}

void CiSessionModule::setCreateSessionStatus(uint8_t status) {
    Impl::Guard guard(impl_->mutex);
    impl_->createSessionStatus_ = status;
}

ModuleSessions &CiSessionModule::sessions() {
    // The reference is good for as long as the module lives; it does not share ownership.
    return *impl_;
}

std::map<uint16_t, uint32_t> CiSessionModule::openSessions() const {
    Impl::Guard guard(impl_->mutex);
    // Returns a copy made under the lock, so the caller can go through it while sessions come and
    // go.
    return impl_->sessions_;
}

std::vector<SpduRecord> CiSessionModule::records() const {
    Impl::Guard guard(impl_->mutex);
    return impl_->records_;
}

bool CiSessionModule::waitUntil(const std::function<bool()> &condition,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock<std::recursive_mutex> lock(impl_->mutex);
    // The condition is checked at the start, after each notify and at the timeout, when its last
    // value is returned. Call this from a thread that does not already hold the lock: waiting
    // releases one level of the recursive mutex, so from inside a script callback no other thread
    // could get in to change anything.
    return impl_->changed.wait_for(lock, timeout, condition);
}

void CiSessionModule::plugged(CiModuleOutlet &outlet) {
    impl_->plug(outlet);
}

void CiSessionModule::unplugged() {
    impl_->unplug();
}

void CiSessionModule::hostTransfer(const uint8_t *data, size_t length) {
    impl_->fromHost(data, length);
}

} // namespace tavello::vstick
