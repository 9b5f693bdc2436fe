// An executable that only carries a version record (or none), for the reader to read.
int main() { return 0; }
