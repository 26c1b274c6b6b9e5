// Linked with every object of the document and nothing but the kernel layer:
// if the document ever calls into the window layer, this program fails to link.
int main() {
    return 0;
}
