#include <cstdio>
#include <string>

#include "control/run.h"
#include "frontend/frontend.h"
#include "platform/host/config.h"
#include "platform/host/machine_state.h"
#include "platform/host/presenter.h"

int main(int argc, char** argv) {
    std::string problem;
    host::Config config = host::config_from_environment(&problem);
    if (!problem.empty()) std::fputs(problem.c_str(), stderr);
    host::machine_reset(config);
    std::unique_ptr<host::Presenter> presenter = frontend::make_presenter(config);
    host::set_presenter(presenter.get());
    int result = run_nimbrel(argc, argv);
    host::set_presenter(nullptr);
    return result & 0xFF;
}
