namespace driver {
int runTests(int argc, char** argv);
}

int main(int argc, char** argv)
{
    return driver::runTests(argc, argv);
}
