// What the start-up test watches through the linker's wraps: the tasks made
// (by name), the posts that the "Event" task makes to the stick-dependent
// modules, a switch that keeps the task "sas" reported as not running and
// one that holds the registration of the stick's private application back.
#ifndef TAVELLO_TESTS_RECEIVER_STARTUP_RECORDER_H
#define TAVELLO_TESTS_RECEIVER_STARTUP_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

struct HandlerPost {
    std::string target;
    uint32_t command;
    bool operator==(const HandlerPost &other) const {
        return target == other.target && command == other.command;
    }
};

std::vector<std::string> createdTasks();
// Posts made on the task "Event" since the last clear.
std::vector<HandlerPost> eventTaskPosts();
void clearEventTaskPosts();
void holdSasTaskBack(bool hold);
// How many times the start-up looked whether the task "sas" runs.
int sasTaskLooks();
// While held, the start-up waits before it registers the stick's private
// application.
void holdRegistrationBack(bool hold);
bool registrationWaits();

} // namespace tavello::test

#endif
