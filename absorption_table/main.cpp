// absorption_table: osprey's absorption results as one table with named columns,
// shifted and convolved with the instrumental Gaussian
// (absorption_table/absorption_columns.h). Exit status 0 for a normal end and
// for --help, 1 for any error (message on standard error, no table written).
#include "absorption_table/absorption_columns.h"
#include "absorption_table/command_line.h"
#include "driver/program_runner.h"
#include "io/whole_file.h"

namespace {

void run(const absorption_table::CommandLine& line) {
  using namespace absorption_table;
  OspreyResult circular, linear;
  if (!line.circular.empty()) circular = readOspreyResult(line.circular);
  if (!line.linear.empty()) linear = readOspreyResult(line.linear);
  const auto columns = absorptionColumns(line.circular.empty() ? nullptr : &circular,
                                         line.linear.empty() ? nullptr : &linear, line.request);
  WholeFile out(line.output, "output file");
  out.write(tableText(columns, line.title, line.request));
  out.commit();
}

}  // namespace

int main(int argc, char** argv) {
  return runProgram(absorption_table::programTexts(), argc, argv,
                    [&] { run(absorption_table::readCommandLine(argc, argv)); });
}
