#pragma once
// Records every Posted signal of the distributed notification center on the session bus with the process id
// of its sender, so that a test can tell its own posts from those of test programs running alongside.
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <vector>

namespace zuva::test {

class PostedSignalRecorder {
public:
    struct Post {
        std::string name;
        std::string object;
        pid_t sender = 0;
    };

    PostedSignalRecorder();  // subscribed when this returns
    ~PostedSignalRecorder();

    // Posts a unique marker through the default center and waits until it is recorded: the center's posts
    // made before arrive before it.
    void sync();
    // The posts of `name` that this process made, as recorded so far.
    std::vector<Post> ownPosts(const std::string& name);

private:
    static int record(sd_bus_message* message, void* userdata, sd_bus_error*);
    void serve();

    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    int wake_ = -1;
    std::mutex mutex_;
    std::vector<Post> posts_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zuva::test
