// The names of the receiver's tasks, recorded as SM_CreateTask makes them
// (the program links with -Wl,--wrap=SM_CreateTask).
#ifndef TAVELLO_TESTS_APP_TASK_NAMES_H
#define TAVELLO_TESTS_APP_TASK_NAMES_H

#include <string>

namespace tavello::test {

// The name of the task the calling thread runs; empty on a thread that is
// no receiver task.
std::string CurrentTaskName();

} // namespace tavello::test

#endif
