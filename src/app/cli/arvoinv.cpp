/*
 * Prints the program name and exits with status zero.
 */
#include <iostream>

int main(int argc, char** argv) {
    std::cout << "arvoinv\n";
    return 0;
}
