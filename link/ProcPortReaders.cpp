// The other programs that read a device, from the open files in /proc; a procedure's
// PortReaders keeps what its looks found.
#include "ProcPortReaders.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PortReaders.h"
#include "ProcOpenFiles.h"

namespace razidoziv {

struct PortReaders::Memory {
    // A descriptor of another process on a character device: whether it reads is asked only
    // where that device is.
    struct OpenFile {
        dev_t device;
        int pid;
        std::string descriptor;
    };

    std::map<dev_t, bool> answers;    // each device's first answer
    bool looked = false;              // in this step
    std::vector<OpenFile> openFiles;  // what this step's look found
};

namespace {

// The procedure's memory on this thread; none outside a procedure.
thread_local PortReaders::Memory* Procedure = nullptr;

int Self() {
    return static_cast<int>(getpid());
}

// One look for one device, ended by the first reader.
bool LookFor(dev_t device) {
    bool read = false;
    EachProcess(Self(), [&](int pid) {
        EachOpenDevice(pid, [&](const char* descriptor, dev_t opened) {
            read = opened == device && DescriptorReads(pid, descriptor);
            return !read;
        });
        return !read;
    });
    return read;
}

// One look for every device at once.
std::vector<PortReaders::Memory::OpenFile> LookAtAll() {
    std::vector<PortReaders::Memory::OpenFile> found;
    EachProcess(Self(), [&](int pid) {
        EachOpenDevice(pid, [&](const char* descriptor, dev_t device) {
            found.push_back({device, pid, descriptor});
            return true;
        });
        return true;
    });
    return found;
}

}  // namespace

PortReaders::PortReaders() {
    if (Procedure != nullptr) return;
    memory_ = std::make_unique<Memory>();
    Procedure = memory_.get();
}

PortReaders::~PortReaders() {
    if (memory_ && Procedure == memory_.get()) Procedure = nullptr;
}

void PortReaders::NextStep() {
    if (Procedure == nullptr) return;
    Procedure->looked = false;
    Procedure->openFiles.clear();
}

bool ReadByAnotherProcess(dev_t device) {
    if (Procedure == nullptr) return LookFor(device);
    PortReaders::Memory& memory = *Procedure;
    if (const auto known = memory.answers.find(device); known != memory.answers.end()) {
        return known->second;
    }
    if (!memory.looked) {
        memory.openFiles = LookAtAll();
        memory.looked = true;
    }
    const bool read =
        std::any_of(memory.openFiles.begin(), memory.openFiles.end(),
                    [&](const PortReaders::Memory::OpenFile& f) {
                        return f.device == device && DescriptorReads(f.pid, f.descriptor.c_str());
                    });
    memory.answers.emplace(device, read);
    return read;
}

}  // namespace razidoziv
