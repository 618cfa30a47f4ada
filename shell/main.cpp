#include "platform/errors.h"

int main(int argc, char** argv)
{
    mivora::MivoraApplication app(argc, argv);
    return 0;
}
