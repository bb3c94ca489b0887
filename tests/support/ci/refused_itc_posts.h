// Posts of the CI stack that fail, as a post to a task that is closing
// does: while a message type is refused, ITC_SendXmsg returns 0 for every
// message of that type. Programs that link refused_itc_posts get it.
#ifndef TAVELLO_TESTS_SUPPORT_CI_REFUSED_ITC_POSTS_H
#define TAVELLO_TESTS_SUPPORT_CI_REFUSED_ITC_POSTS_H

#include <cstdint>

namespace tavello::test {

// Refuses the posts of messages of the type from now on; 0 refuses none.
void RefuseItcPosts(uint32_t type);

} // namespace tavello::test

#endif
