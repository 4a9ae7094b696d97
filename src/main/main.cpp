#include "diag/log.hpp"

int main() {
    diag::step("starting");
    return 0;
}
