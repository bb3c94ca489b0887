/*
 * Encodes the pictures and sound of a PLP into a transport stream with ffmpeg and keeps the result
 * in a cache folder. EncoderArguments turns the services into a command line: first all inputs,
 * then the outputs mapped to them, then the programs that group these. A hash of that command line
 * is part of the cached file's name, so changed settings lead to a new file. EncodedStream looks
 * for the file under a lock on the folder and runs ffmpeg only when it is absent.
 */
#include "encoder.h"

#include "run_program.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavello::demomux {

namespace {

namespace fs = std::filesystem;

constexpr char kFrameRate[] = "25";

struct Picture {
    const char *size;
    const char *codec;
    const char *bitrate;
    const char *maxrate;
    const char *buffer;
};

// Any value but Hevc720p gets the SD settings. Callers check for Video::None first, as it has no
// picture.
Picture PictureOf(Video video) {
    if (video == Video::Hevc720p) {
        return {"1280x720", "libx265", "500k", "600k", "600k"};
    }
    return {"720x576", "mpeg2video", "1200k", "1200k", "1000k"};
}

const char *CodecOf(Audio audio) {
    switch (audio) {
    case Audio::Aac:
        return "aac";
    case Audio::Ac3:
        return "ac3";
    default:
        return "mp2";
    }
}

const char *BitrateOf(Audio audio) {
    return audio == Audio::Aac ? "96k" : "128k";
}

// The pattern with its size and frame rate added to its own options.
std::string PictureSource(const std::string &pattern, const char *size) {
    // The first option of a lavfi source follows '=', later ones ':'. So "testsrc" becomes
    // "testsrc=size=...", while "gradients=speed=0.02" becomes "gradients=speed=0.02:size=...".
    const char separator = pattern.find('=') == std::string::npos ? '=' : ':';
    return pattern + separator + "size=" + size + ":rate=" + kFrameRate;
}

std::string ToneSource(int hz) {
    return "sine=frequency=" + std::to_string(hz) + ":sample_rate=48000:beep_factor=2";
}

class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> start) : arguments_(std::move(start)) {}

    void Add(std::initializer_list<std::string> more) { arguments_.insert(arguments_.end(), more); }
    // An option of one output stream: "-name:index value".
    void ForStream(const std::string &name, size_t index, const std::string &value) {
        Add({"-" + name + ":" + std::to_string(index), value});
    }
    // Moves the arguments out, so this has to be the last call on the object.
    std::vector<std::string> Take() { return std::move(arguments_); }

private:
    std::vector<std::string> arguments_;
};

// The order of the inputs, picture first and then the audio tracks, has to match EncodedPids, as
// AddOutputs relies on equal numbering.
void AddInputs(CommandLine &command, const DemoService &service) {
    if (service.video != Video::None) {
        command.Add(
            {"-f", "lavfi", "-i", PictureSource(service.pattern, PictureOf(service.video).size)});
    }
    for (const AudioTrack &track : service.audio) {
        command.Add({"-f", "lavfi", "-i", ToneSource(track.toneHz)});
    }
}

void AddPicture(CommandLine &command, size_t index, Video video) {
    const Picture picture = PictureOf(video);
    command.ForStream("c", index, picture.codec);
    command.ForStream("b", index, picture.bitrate);
    command.ForStream("maxrate", index, picture.maxrate);
    command.ForStream("bufsize", index, picture.buffer);
    // The frame rate serves as the group length too: 25 frames, a key frame at least once a
    // second.
    command.ForStream("g", index, kFrameRate);
    command.ForStream("pix_fmt", index, "yuv420p");
    if (video == Video::Hevc720p) {
        // A key frame every second with its parameter sets, so that a
        // receiver that tunes in finds a picture soon.
        command.ForStream("preset", index, "ultrafast");
        command.ForStream("x265-params", index,
                          "keyint=25:min-keyint=25:scenecut=0:repeat-headers=1:log-level=error");
    }
}

void AddSound(CommandLine &command, size_t index, Audio audio) {
    command.ForStream("c", index, CodecOf(audio));
    command.ForStream("b", index, BitrateOf(audio));
    command.ForStream("ac", index, "2");
    command.ForStream("ar", index, "48000");
}

// Maps, codecs and PIDs of the service's streams from output index first;
// the program option naming them.
std::string AddOutputs(CommandLine &command, const DemoService &service, size_t &index) {
    std::string program = "program_num=" + std::to_string(service.serviceId);
    const std::vector<uint16_t> pids = EncodedPids(service);
    for (size_t i = 0; i < pids.size(); ++i, ++index) {
        // Each input holds a single stream and gives a single output, so input and output numbers
        // are the same. The index runs on across services, which is why the caller keeps it.
        command.Add({"-map", std::to_string(index) + ":0"});
        const bool picture = service.video != Video::None && i == 0;
        if (picture) {
            AddPicture(command, index, service.video);
        } else {
            // With a picture the audio starts at position 1, so the comparison, worth 1 or 0, is
            // taken off to get the track.
            AddSound(command, index, service.audio[i - (service.video != Video::None)].codec);
        }
        command.Add({"-streamid", std::to_string(index) + ":" + std::to_string(pids[i])});
        program += ":st=" + std::to_string(index);
    }
    return program;
}

uint64_t Fnv1a(const std::vector<std::string> &arguments) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::string &argument : arguments) {
        // The zero byte closes each argument, so that "ab", "c" and "a", "bc" do not feed the same
        // bytes into the hash.
        for (unsigned char c : argument + '\0') {
            hash = (hash ^ c) * 0x100000001b3ULL;
        }
    }
    return hash;
}

std::string CacheName(const DemoMultiplex &mux, const DemoPlp &plp) {
    char hash[17];
    // Hashed with an empty output path, so the name does not depend on where the cache folder
    // lies. The 16 hex digits and the closing zero fill the buffer exactly.
    std::snprintf(hash, sizeof(hash), "%016" PRIx64, Fnv1a(EncoderArguments(plp, "")));
    const std::string name = TsFileName(mux, plp);
    return name.substr(0, name.size() - 3) + "-" + hash + ".ts";
}

// Holds an exclusive lock on a file of the folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const fs::path &folder)
        : fd_(open((folder / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) {
            // Waits until any other holder has let go. Closing the descriptor in the destructor
            // releases the lock.
            flock(fd_, LOCK_EX);
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int fd_;
};

// Lets a caller store the reason and return the empty path that stands for failure in one
// statement.
std::string Fail(std::string *error, const std::string &reason) {
    *error = reason;
    return {};
}

} // namespace

std::vector<std::string> EncoderArguments(const DemoPlp &plp, const std::string &output) {
    CommandLine command({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"});
    for (const DemoService &service : plp.services) {
        AddInputs(command, service);
    }
    // Placed after all inputs, so it limits the output: 4800 ms become "4.800000" seconds. The
    // tone and pattern sources have no end of their own.
    command.Add({"-t", std::to_string(kLoopMs / 1000.0)});
    size_t index = 0;
    std::vector<std::string> programs;
    for (const DemoService &service : plp.services) {
        programs.push_back(AddOutputs(command, service, index));
    }
    // The programs name their streams by output index, so they are added after all outputs have
    // been numbered.
    for (const std::string &program : programs) {
        command.Add({"-program", program});
    }
    // The format is named outright because the output path ends in ".part", from which ffmpeg
    // could not tell it.
    command.Add({"-f", "mpegts", "-muxrate", std::to_string(kMuxBitrate), output});
    return command.Take();
}

std::string EncodedStream(const DemoMultiplex &mux, const DemoPlp &plp,
                          const std::string &cacheFolder, std::string *error) {
    std::error_code failed;
    fs::create_directories(cacheFolder, failed);
    if (failed) {
        return Fail(error, "cannot create " + cacheFolder + ": " + failed.message());
    }
    const fs::path path = fs::path(cacheFolder) / CacheName(mux, plp);
    // Taken before the check for the file, so a second process that had to wait finds the finished
    // stream and does not encode it again.
    FolderLock lock(cacheFolder);
    if (fs::exists(path)) {
        return path.string();
    }
    // ffmpeg writes to this name, and only a complete stream is renamed. A run that breaks off
    // therefore leaves nothing that would pass for a cached file.
    const fs::path part = path.string() + ".part";
    std::fprintf(stderr, "demo_mux: encoding %s\n", path.filename().c_str());
    if (RunProgram(EncoderArguments(plp, part.string())) != 0) {
        fs::remove(part, failed);
        return Fail(error, "ffmpeg could not encode " + path.filename().string() +
                               " (it needs the ffmpeg program with libx265)");
    }
    fs::rename(part, path, failed);
    return failed ? Fail(error, "cannot write " + path.string()) : path.string();
}

} // namespace tavello::demomux
