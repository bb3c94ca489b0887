/*
 * Turns transport-stream bytes into a list of outputs and time-stamped PES payloads. Feed cuts the
 * bytes into packets, and ProcessPacket hands each one, by the role of its PID, to a section
 * reader or to a PES assembler. PAT sections decide which PMTs are read, PMTs add the outputs and
 * stream PIDs, and both rebuild the role table. Only the wanted flags and the parsing-done flag
 * are atomic; the other state has no lock here, so feeds, restarts and new runs must not overlap.
 */
#include "push_demux_core.h"

#include "mpegts/pes.h"
#include "mpegts/ts_packet.h"

#include <algorithm>
#include <cstring>

namespace tavello::filters {

// Kept once per PID and shared by the outputs that list it, so a stream named by two programmes is
// assembled only once.
struct PushDemuxCore::EsPid {
    explicit EsPid(uint16_t streamPid) : pid(streamPid) {}
    const uint16_t pid;
    PesAssembler assembler;
    PtsTimeline::Track track;
};

PushDemuxCore::PushDemuxCore(Listener &listener) : listener_(listener) {
    // Gives the PAT PID its role; with an all-None table no packet would be read.
    Restart();
}

PushDemuxCore::~PushDemuxCore() = default;

void PushDemuxCore::Restart() {
    sectionReaders_.clear();
    // Must run before the list is cleared: an entry left behind would keep AddOutputs from listing
    // its PID again, and the PID would get no role.
    for (uint16_t pid : esPidList_) {
        esPids_[pid].reset();
    }
    esPidList_.clear();
    outputs_.clear();
    patVersion_.reset();
    patSectionsSeen_.clear();
    programs_.clear();
    pmtVersions_.clear();
    parsingDone_ = false;
    for (std::atomic<bool> &wanted : wanted_) {
        wanted = false;
    }
    pending_.clear();
    inSync_ = false;
    ResetPidRoles();
    NewRun();
}

void PushDemuxCore::ResetPidRoles() {
    // Built anew from both lists, so a PMT PID that left the PAT loses its role, while stream PIDs
    // keep theirs until a restart.
    roles_.fill(PidRole::None);
    roles_[mpegts::kPatPid] = PidRole::Pat;
    for (const auto &[program, pmtPid] : programs_) {
        roles_[pmtPid] = PidRole::Pmt;
    }
    for (uint16_t pid : esPidList_) {
        // A PID listed both as PMT and as stream is read as PMT.
        if (roles_[pid] == PidRole::None) {
            roles_[pid] = PidRole::Es;
        }
    }
}

void PushDemuxCore::NewRun() {
    // Tables, roles and uncut bytes stay, so a new run need not wait for the next PAT.
    timeline_.Reset();
    for (uint16_t pid : esPidList_) {
        esPids_[pid]->assembler.Reset();
    }
}

void PushDemuxCore::SetWanted(uint16_t pid, bool wanted) {
    if (pid < wanted_.size()) {
        wanted_[pid] = wanted;
    }
}

void PushDemuxCore::Feed(const uint8_t *data, size_t length) {
    if (pending_.empty()) {
        // Whole packets are cut from the fed bytes; only a cut one is kept.
        size_t used = CutPackets(data, length);
        // With 188-byte packets, 500 bytes in step give two packets and leave 124 bytes here. No
        // more than one packet's length is ever left, as the cutting loop stops early only at
        // exactly that many bytes.
        pending_.assign(data + used, data + length);
        return;
    }
    pending_.insert(pending_.end(), data, data + length);
    size_t used = CutPackets(pending_.data(), pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

size_t PushDemuxCore::CutPackets(const uint8_t *bytes, size_t size) {
    size_t offset = 0;
    while (size - offset >= mpegts::kPacketSize) {
        if (bytes[offset] != mpegts::kSyncByte) {
            // Out of step, the search moves one byte at a time, since a packet may start at any
            // offset.
            ++offset;
            inSync_ = false;
            continue;
        }
        // A sync byte is trusted when the next packet starts where it should;
        // at the end of the bytes so far, only while the stream was in step.
        size_t next = offset + mpegts::kPacketSize;
        if (next < size) {
            if (bytes[next] != mpegts::kSyncByte) {
                ++offset;
                inSync_ = false;
                continue;
            }
            inSync_ = true;
        } else if (!inSync_) {
            break; // wait for the byte that confirms it
        }
        ProcessPacket(bytes + offset);
        offset = next;
    }
    return offset;
}

void PushDemuxCore::ProcessPacket(const uint8_t *packet) {
    if (mpegts::TransportError(packet) || mpegts::ScramblingControl(packet) != 0) {
        return; // transport error or scrambled: nothing usable in it
    }
    // A PID has 13 bits, so it fits the tables of 8192 entries.
    uint16_t pid = mpegts::Pid(packet);
    switch (roles_[pid]) {
    case PidRole::Pat:
        sectionReaders_[pid].AddPacket(packet, [this](const uint8_t *section, size_t length) {
            OnPatSection(section, length);
        });
        break;
    case PidRole::Pmt:
        sectionReaders_[pid].AddPacket(packet, [this](const uint8_t *section, size_t length) {
            OnPmtSection(section, length);
        });
        break;
    case PidRole::Es: {
        // The entry exists: the Es role goes only to PIDs in esPidList_, and AddOutputs creates
        // the entry before it lists the PID.
        EsPid &es = *esPids_[pid];
        if (!wanted_[pid]) {
            // Drops a half-built PES, so that its start is not joined to later packets when the
            // PID is wanted again.
            es.assembler.Reset();
            break;
        }
        // Two pointers: the sink is kept without an allocation per packet.
        es.assembler.AddPacket(
            packet, [this, &es](const uint8_t *pes, size_t length) { OnPes(es, pes, length); });
        break;
    }
    case PidRole::None:
        break;
    }
}

void PushDemuxCore::OnPatSection(const uint8_t *section, size_t length) {
    mpegts::SectionHeader header;
    std::vector<PatProgram> programs;
    if (!ParsePatSection(section, length, header, programs)) {
        return;
    }
    if (patVersion_ != header.version) {
        // A new PAT version replaces the programme list as its sections come.
        patVersion_ = header.version;
        // One flag per section: a last number of 2 makes three flags, for sections 0 to 2.
        patSectionsSeen_.assign(header.lastNumber + 1u, false);
        programs_.clear();
    }
    if (header.number >= patSectionsSeen_.size()) {
        return;
    }
    patSectionsSeen_[header.number] = true;
    // Sections of one version add to the same map, so a PAT split over several sections ends up as
    // one list.
    for (const PatProgram &program : programs) {
        programs_[program.programNumber] = program.pmtPid;
    }
    ResetPidRoles();
    UpdateParsingDone();
}

void PushDemuxCore::OnPmtSection(const uint8_t *section, size_t length) {
    PmtTable table;
    if (!ParsePmtSection(section, length, table)) {
        return;
    }
    if (programs_.count(table.programNumber) == 0) {
        return; // a programme the PAT does not list
    }
    auto known = pmtVersions_.find(table.programNumber);
    // A PMT is repeated all the time in the stream; only a changed version is worth another pass.
    if (known != pmtVersions_.end() && known->second == table.version) {
        return;
    }
    pmtVersions_[table.programNumber] = table.version;
    AddOutputs(table);
    // Comes after AddOutputs, so that the PIDs it has just listed get the Es role.
    ResetPidRoles();
    UpdateParsingDone();
}

void PushDemuxCore::AddOutputs(const PmtTable &table) {
    for (const PmtStream &stream : table.streams) {
        EsKind kind = ClassifyStream(stream.streamType, stream.dolbyDescriptor);
        // A newer PMT names most streams again; the same kind, PID and programme keep their one
        // output. Outputs are not removed when a stream disappears from its PMT.
        bool listed = std::any_of(outputs_.begin(), outputs_.end(), [&](const EsOutput &output) {
            return output.kind == kind && output.pid == stream.pid &&
                   output.programNumber == table.programNumber;
        });
        if (listed) {
            continue;
        }
        outputs_.push_back({kind, stream.pid, table.programNumber, stream.streamType,
                            stream.dolbyDescriptor,
                            EsPinName(kind, stream.pid, table.programNumber)});
        if (!esPids_[stream.pid]) {
            esPids_[stream.pid] = std::make_unique<EsPid>(stream.pid);
            esPidList_.push_back(stream.pid);
        }
        // The reference points into outputs_ and may dangle after the next push_back, so a
        // listener that needs the output later must copy it.
        listener_.OnOutputAdded(outputs_.back());
    }
}

void PushDemuxCore::UpdateParsingDone() {
    // The check for empty is needed because all_of is true for an empty range, which would report
    // a complete PAT before one was read.
    bool patComplete =
        !patSectionsSeen_.empty() && std::all_of(patSectionsSeen_.begin(), patSectionsSeen_.end(),
                                                 [](bool seen) { return seen; });
    bool pmtsComplete = std::all_of(programs_.begin(), programs_.end(), [this](const auto &entry) {
        return pmtVersions_.count(entry.first) != 0;
    });
    if (patComplete && pmtsComplete) {
        // Set but never cleared here: a later PAT version with unread PMTs leaves it true until
        // Restart.
        parsingDone_ = true;
    }
}

void PushDemuxCore::OnPes(EsPid &es, const uint8_t *pes, size_t length) {
    mpegts::pes::Header header;
    // A PES without payload bytes is dropped together with its time stamp, so the size computed
    // below is at least 1.
    if (!mpegts::pes::ParseHeader(pes, length, header) || header.payloadOffset >= length) {
        return;
    }
    EsUnit unit{pes + header.payloadOffset, length - header.payloadOffset, std::nullopt, false};
    if (header.pts) {
        PtsTimeline::Stamp stamp = timeline_.Map(es.track, *header.pts);
        unit.time = stamp.time;
        unit.discontinuity = stamp.discontinuity;
    }
    listener_.OnEsUnit(es.pid, unit);
}

} // namespace tavello::filters
