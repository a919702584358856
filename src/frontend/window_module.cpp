#include "frontend/window_module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef NIMBREL_WINDOW_MODULE
#include "frontend/window/window.h"
#include "window_interface.h"  // generated: the digest of the headers both sides share
#endif

namespace frontend {

#ifdef NIMBREL_WINDOW_MODULE

bool window_built() { return true; }

namespace {

// The module is looked for only at fixed places next to the program itself, never on a search
// path that the environment or the working directory could change.
void* load_module(std::string& problem) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        problem = "the program's own place is unknown: " + error.message();
        return nullptr;
    }
    const std::filesystem::path beside = program.parent_path();
    for (const std::filesystem::path& place : {beside / NIMBREL_WINDOW_MODULE, beside / NIMBREL_WINDOW_MODULE_INSTALLED}) {
        if (!std::filesystem::exists(place, error)) continue;
        // Kept for the rest of the run: the presenter's code lives in it.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            problem = why ? why : "the window module cannot be loaded";
            return nullptr;
        }
        auto interface = reinterpret_cast<decltype(&nimbrel_window_interface)>(::dlsym(module, "nimbrel_window_interface"));
        if (interface && std::strcmp(interface(), NIMBREL_WINDOW_INTERFACE) == 0) return module;
        ::dlclose(module);
        problem = "the window module " + place.string() + " was built from other sources than the program";
        return nullptr;
    }
    problem = "the window module " NIMBREL_WINDOW_MODULE " is neither beside the program nor at " +
              (beside / NIMBREL_WINDOW_MODULE_INSTALLED).lexically_normal().string();
    return nullptr;
}

}  // namespace

std::unique_ptr<host::Presenter> open_window(bool fullscreen, std::string& problem) {
    static std::string load_problem;
    static void* const module = load_module(load_problem);
    if (!module) {
        problem = load_problem;
        return nullptr;
    }
    auto open = reinterpret_cast<decltype(&nimbrel_open_window)>(::dlsym(module, "nimbrel_open_window"));
    if (!open) {
        problem = "the window module has no entry point";
        return nullptr;
    }
    return std::unique_ptr<host::Presenter>(open(fullscreen ? WindowKind::fullscreen : WindowKind::window, &problem));
}

#else

bool window_built() { return false; }

std::unique_ptr<host::Presenter> open_window(bool, std::string& problem) {
    problem = "this build has no window";
    return nullptr;
}

#endif

}  // namespace frontend
