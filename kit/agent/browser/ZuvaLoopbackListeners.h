#pragma once
// Who owns the TCP sockets that would take a connection to 127.0.0.1 on a port: those listening on it bound
// to 127.0.0.1 or to any address, over IPv4 or IPv6 (a dual-stack socket may take IPv4 connections), as
// the kernel lists them in `<procFolder>/net/tcp` and `tcp6`. A missing or unreadable list adds nothing.
#include <filesystem>
#include <sys/types.h>
#include <vector>

namespace zuva {

std::vector<uid_t> loopbackListenerOwners(const std::filesystem::path& procFolder, int port);

}  // namespace zuva
