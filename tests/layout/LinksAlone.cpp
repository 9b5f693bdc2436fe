// Linked with every object of one room of the layer and only the rooms it may use: the link
// itself is the check (a symbol taken from a room above, or from the program, leaves it undefined).
int main() { return 0; }
