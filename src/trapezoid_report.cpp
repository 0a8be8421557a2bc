// trapezoid_report: approximate the integral of e^(-x) over [0, 1] by the
// composite trapezoidal rule on 64 subintervals, and show the working.
//
// Output, three lines: the 65 samples y_i = e^(-i/64) and the sum S of the
// 63 interior ones; the approximation T = h/2 * (y_0 + 2S + y_64) with
// h = 1/64; the exact value E = 1 - e^(-1).

// The C headers, not <cstdio> and the like: the static Linux programs are
// built against musl's C headers alone, since musl has no C++ library, and
// the program needs nothing of one.
#include <errno.h>
#include <math.h>
#include <stdio.h>

namespace {

double f(double x)
{
    return exp(-x);
}

} // namespace

int main()
{
    double y[65];
    double S = 0.0;
    const double E = 1.0 - f(1.0);

    // errno is cleared before the first output call so that, if the report
    // fails to get out, it names the output's failure and nothing older.
    errno = 0;

    for (int i = 0; i <= 64; i++) {
        y[i] = f(static_cast<double>(i) / 64.0);
        printf("%.2f ", y[i]);
    }
    for (int i = 1; i <= 63; i++) {
        S = S + y[i];
    }
    printf("%.2f\n", S);

    // h/2 = 1/128. The ordinate at x = 0 is e^0, exactly 1.
    const double T = ((S + S) + 1.0 + y[64]) * 0.0078125;
    printf("%.10f\n%.10f", T, E);

    // A report that did not reach its destination (a full disk, a closed
    // stream, a pipe whose reader has gone) must not end in success. The
    // failing write may be an earlier call, where the C library writes
    // unbuffered, or the close itself: it flushes what is left, and some
    // file systems report a failed write only when the file is closed.
    //
    // A stream's error flag is set only by a failed write(2) or close(2)
    // (_write or _close on Windows), and each sets errno; nothing after it
    // here sets errno back to 0, so errno names that failure. If stderr
    // fails as well, the exit status still tells.
    const bool failed_before = ferror(stdout) != 0;
    if (fclose(stdout) != 0 || failed_before) {
        perror("trapezoid_report: write error");
        return 1;
    }
    return 0;
}
