// The working part of the push demultiplexer, apart from filter and pins:
// reads PAT and PMTs from the transport stream, lists one output per
// elementary stream of every programme, and cuts the wanted streams into
// time-stamped PES payloads.
#ifndef TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_CORE_H
#define TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_CORE_H

#include "es_kind.h"
#include "pes_assembler.h"
#include "psi_tables.h"
#include "pts_timeline.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavello::filters {

struct EsOutput {
    EsKind kind;
    uint16_t pid;
    uint16_t programNumber;
    uint8_t streamType;
    uint8_t dolbyDescriptor;
    std::string name;
};

// The payload of one PES packet with its time.
struct EsUnit {
    const uint8_t *data;
    size_t size;
    std::optional<int64_t> time; // 100 ns since the run's base
    bool discontinuity;
};

class PushDemuxCore {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // A PMT named a stream that has no output yet.
        virtual void OnOutputAdded(const EsOutput &output) = 0;
        // One PES payload of a wanted PID; the data is valid during the call.
        // Both calls come from the thread that feeds; they must not restart
        // or feed the core.
        virtual void OnEsUnit(uint16_t pid, const EsUnit &unit) = 0;
    };

    explicit PushDemuxCore(Listener &listener);
    ~PushDemuxCore();
    PushDemuxCore(const PushDemuxCore &) = delete;
    PushDemuxCore &operator=(const PushDemuxCore &) = delete;

    // A new input: every table, output, wanted PID and stream state is
    // forgotten and parsing starts again.
    void Restart();
    // A new run: the next time stamp on any stream becomes the base, and
    // partly assembled packets are dropped.
    void NewRun();
    // Transport-stream bytes in any cut; packets are found by their sync byte.
    void Feed(const uint8_t *data, size_t length);

    // True once the PAT and the PMT of each of its programmes were read
    // since the last restart. May be asked from any thread.
    bool ParsingDone() const { return parsingDone_.load(); }
    const std::vector<EsOutput> &Outputs() const { return outputs_; }
    // Whether the PES of a stream's PID are cut out and delivered; may be
    // called from any thread. Nothing is wanted after construction.
    void SetWanted(uint16_t pid, bool wanted);

private:
    struct EsPid;
    enum class PidRole : uint8_t { None, Pat, Pmt, Es };

    // Processes the whole packets of the bytes; how many bytes it used.
    size_t CutPackets(const uint8_t *bytes, size_t size);
    void ProcessPacket(const uint8_t *packet);
    void OnPatSection(const uint8_t *section, size_t length);
    void OnPmtSection(const uint8_t *section, size_t length);
    void OnPes(EsPid &es, const uint8_t *pes, size_t length);
    void AddOutputs(const PmtTable &table);
    void UpdateParsingDone();
    void ResetPidRoles();

    Listener &listener_;
    std::array<PidRole, 8192> roles_{};
    std::array<std::atomic<bool>, 8192> wanted_{};
    std::map<uint16_t, SectionReader> sectionReaders_;
    std::array<std::unique_ptr<EsPid>, 8192> esPids_;
    std::vector<uint16_t> esPidList_; // the PIDs that have an entry above
    std::vector<EsOutput> outputs_;

    // PAT: sections seen of the current version, and the programmes.
    std::optional<uint8_t> patVersion_;
    std::vector<bool> patSectionsSeen_;
    std::map<uint16_t, uint16_t> programs_;   // programme number -> PMT PID
    std::map<uint16_t, uint8_t> pmtVersions_; // programmes whose PMT was read

    PtsTimeline timeline_;
    std::atomic<bool> parsingDone_{false};

    // Bytes not yet cut into packets: a packet cut by the end of a feed, or
    // one that waits for the next sync byte to confirm it.
    std::vector<uint8_t> pending_;
    bool inSync_ = false;
};

} // namespace tavello::filters

#endif
