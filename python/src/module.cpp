// The Python module xmultiplet._core: the suite's library seen from Python.
// Ions are built in memory, spectra computed in this process; numpy arrays in
// and out. The documented interface is the Python package around it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <sstream>

#include "absorption_table/absorption_columns.h"
#include "computations.h"
#include "heron/ion_description.h"
#include "heron/output/energy_units.h"
#include "io/input_error.h"
#include "problem.h"
#include "spectral/chain_spectrum.h"
#include "spectral/energiagriglia.h"
#include "spectral/gaussian_convolution.h"

namespace py = pybind11;
using xmultiplet::Problem;

namespace {

// A matrix as the arrays of scipy's compressed rows: (data, indices, indptr, shape),
// with its scale and shift folded in (the values its file holds).
py::tuple compressedRows(const Sparsa3A& m) {
  // Adding m once, with factor 1, into an empty matrix of the same shape is what folds its scale
  // and shift in; the arrays read below are then final coefficients and m itself stays unchanged.
  Sparsa3A folded;
  folded.setShape(m.rows(), m.cols());
  folded.sommaFast(m, 1.0);
  const long rows = folded.rows(), nnz = folded.nnz();
  py::array_t<double> data(nnz);
  py::array_t<int> indices(nnz);
  // Row r occupies the entries from indptr[r] up to, not including, indptr[r + 1], hence one
  // pointer more than there are rows: rows with 2, 0 and 3 entries give 0, 2, 2, 5. The arrays are
  // copies because folded is destroyed on return.
  py::array_t<long> indptr(rows + 1);
  std::copy(folded.values(), folded.values() + nnz, data.mutable_data());
  std::copy(folded.colIdx(), folded.colIdx() + nnz, indices.mutable_data());
  std::copy(folded.rowPtr(), folded.rowPtr() + rows + 1, indptr.mutable_data());
  return py::make_tuple(data, indices, indptr, py::make_tuple(rows, folded.cols()));
}

// Gives each name the pair (computed, used), with None in first place when there is no computed
// value. A name without an entry in p.values makes at() throw std::out_of_range.
py::dict parametersOf(const RadialParameters& p) {
  py::dict d;
  for (const std::string& name : p.names) {
    const ParameterValue& v = p.values.at(name);
    d[py::str(name)] = py::make_tuple(v.computed ? py::cast(*v.computed) : py::none(), v.used);
  }
  return d;
}

py::dict configurationOf(const ConfigurationInput& input, const BuiltConfiguration& c) {
  py::dict d;
  d["configuration"] = input.text;
  d["determinants"] = c.basis.size();
  d["parameters"] = parametersOf(c.parameters);
  d["total_energy_eV"] = c.solution.totalEnergy * kHartreeInEV;
  d["iterations"] = c.solution.iterations;
  return d;
}

// Reads the stored model and computes nothing anew. A problem loaded from files has no model and
// gets an empty dict, which Python can test as false.
py::dict modelInfo(const Problem& p) {
  if (!p.model) return py::dict();
  const IonModel& m = *p.model;
  const IonDescription& ion = m.ion;
  py::dict d;
  d["element"] = ion.element;
  d["Z"] = ion.Z;
  d["source"] = ion.path;
  d["radial"] = ion.radial == RadialMethod::kHartreeFock ? "hartree-fock" : "hartree-fock-slater";
  d["relativistic"] = ion.relativistic;
  d["initial"] = configurationOf(ion.initial, m.initial);
  d["final"] = configurationOf(ion.final, m.final);
  d["edge"] = py::make_tuple(m.edge.computed ? py::cast(*m.edge.computed) : py::none(), m.edge.used);
  py::dict terms;
  for (const HamiltonianTerm& t : m.terms) terms[py::str(t.name)] = t.parameter;
  d["term_parameters"] = terms;
  // The key crystal_field is set in either case: without a field its dict stays empty, so a reader
  // tests for emptiness and not for a missing key.
  py::dict field;
  if (ion.hasCrystalField) {
    field["symmetry"] = ion.crystalField.tetragonal ? "D4h" : "Oh";
    field["tenDq"] = ion.crystalField.tenDq;
    field["Ds"] = ion.crystalField.Ds;
    field["Dt"] = ion.crystalField.Dt;
  }
  d["crystal_field"] = field;
  d["exchange"] = ion.exchange;
  d["zeeman"] = ion.zeeman;
  const SpectrumSettings& s = ion.spectrum;
  py::list edgeWidths;
  for (const EdgeWidth& w : s.edgeWidths) edgeWidths.append(py::make_tuple(w.energy, w.width));
  // rixs_points comes from the model's window, the other entries from the settings in the
  // description. The window dict below has a temperature too, read from its own structure.
  d["spectrum"] = py::dict(py::arg("temperature") = s.temperature, py::arg("broadening") = s.broadening,
                           py::arg("edge_widths") = edgeWidths, py::arg("gaussian") = s.gaussian,
                           py::arg("shift") = s.shift, py::arg("circular") = s.circular,
                           py::arg("linear") = s.linear, py::arg("isotropic") = s.isotropic,
                           py::arg("points") = s.points, py::arg("rixs_broadening") = s.rixsBroadening,
                           py::arg("rixs_points") = m.window.rixsPoints);
  d["title"] = ion.title;
  const SpectrumWindow& w = m.window;
  d["window"] = py::dict(py::arg("ground_window") = w.groundWindow, py::arg("temperature") = w.temperature,
                         py::arg("first") = w.first, py::arg("last") = w.last, py::arg("rixs_first") = w.rixsFirst,
                         py::arg("rixs_last") = w.rixsLast, py::arg("loss_first") = w.lossFirst,
                         py::arg("loss_last") = w.lossLast);
  return d;
}

// Copies a result into numpy arrays that outlive it: row i of spectrum is energy i, with one
// column per polarisation. An empty spectrum gives a 0 x 3 array.
py::dict absorptionResult(const osprey::AbsorptionResult& r) {
  py::array_t<double> spectrum({static_cast<py::ssize_t>(r.spectrum.size()), py::ssize_t(3)});
  auto s = spectrum.mutable_unchecked<2>();
  for (std::size_t i = 0; i < r.spectrum.size(); ++i)
    for (int p = 0; p < 3; ++p) s(i, p) = r.spectrum[i][p];
  py::list populated;
  for (const PopulatedState& st : r.populated) populated.append(py::make_tuple(st.k, st.energy, st.weight));
  py::dict d;
  d["spectrum"] = spectrum;
  d["ground_energies"] = py::array_t<double>(r.groundEnergies.size(), r.groundEnergies.data());
  d["populated"] = populated;
  return d;
}

xmultiplet::DipoleSet dipoleSet(bool linear) {
  return linear ? xmultiplet::DipoleSet::kLinear : xmultiplet::DipoleSet::kCircular;
}

// absorption_table's columns from in-process results: (energy in eV, the three
// intensity columns) of the circular and/or the linear run, or None.
py::list absorptionColumns(const py::object& circular, const py::object& linear, double shift, double gaussian,
                           bool isotropic) {
  // Unpacks one Python pair (energies, three columns) into r and returns its address, or null for
  // None. The pointer is good only as long as r, so c and l belong to the enclosing function and
  // last through the call that uses them.
  auto result = [](const py::object& o, absorption_table::OspreyResult& r) -> const absorption_table::OspreyResult* {
    if (o.is_none()) return nullptr;
    const auto t = o.cast<std::pair<std::vector<double>, std::vector<std::vector<double>>>>();
    r.energy = t.first;
    if (t.second.size() != 3) throw InputError("three intensity columns are needed");
    for (int c = 0; c < 3; ++c) r.columns[c] = t.second[c];
    return &r;
  };
  absorption_table::OspreyResult c, l;
  absorption_table::TableRequest request;
  request.shift = shift;
  request.gaussian = gaussian;
  request.isotropic = isotropic;
  py::list out;
  for (const auto& column : absorption_table::absorptionColumns(result(circular, c), result(linear, l), request))
    out.append(py::make_tuple(column.name, py::array_t<double>(column.values.size(), column.values.data())));
  return out;
}

// Adapts Python's list to the array of three that problemFromFiles takes. The count is checked
// first because the array is filled by index; the order given becomes that of Problem::dipoles.
std::unique_ptr<Problem> fromFiles(const std::vector<std::string>& dipoles, const std::vector<std::string>& names,
                                   const std::vector<std::string>& ground, const std::vector<std::string>& excited) {
  if (dipoles.size() != 3) throw InputError("three dipole files are needed: D+, Dz, D-");
  const std::string d[3] = {dipoles[0], dipoles[1], dipoles[2]};
  return xmultiplet::problemFromFiles(d, names, ground, excited);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The suite's library in process: ions built in memory, absorption spectra and fluorescence maps.";
  // An InputError leaving a bound function reaches Python as _core.InputError, a subclass of
  // ValueError, so callers can catch either one.
  py::register_exception<InputError>(m, "InputError", PyExc_ValueError);
  m.attr("FILE_UNIT_IN_EV") = kFileUnitInEV;
  m.attr("HARTREE_IN_EV") = kHartreeInEV;
  m.attr("CHAIN_STEPS") = ChainSpectrum::kSteps;

  // No constructor is bound: Python gets a Problem from the three factories, whose unique_ptr
  // passes ownership to the Python object. The names property hands out a copy, so editing that
  // list does not change the problem.
  py::class_<Problem>(m, "Problem")
      .def_static("from_toml", [](const std::string& path) { return xmultiplet::problemFromIon(readIonDescription(path)); })
      .def_static("from_text", [](const std::string& text, const std::string& name) {
        return xmultiplet::problemFromIon(readIonDescriptionText(text, name));
      })
      .def_static("from_files", &fromFiles)
      .def_property_readonly("names", [](const Problem& p) { return p.names; })
      .def_property_readonly("ground_size", &Problem::groundSize)
      .def_property_readonly("excited_size", &Problem::excitedSize)
      .def_property_readonly("log", [](const Problem& p) { return p.log; })
      .def_property_readonly("info", &modelInfo)
      .def("ingredient", [](const Problem& p, bool excited, std::size_t t) {
        // Both sides hold one matrix per name, so one test covers either. A negative index does
        // not get here: it cannot be converted to size_t and pybind11 raises TypeError.
        if (t >= p.names.size()) throw py::index_error("no ingredient " + std::to_string(t));
        return compressedRows(excited ? *p.excited[t] : *p.ground[t]);
      })
      .def("dipole", [](const Problem& p, int i) {
        if (i < 0 || i > 2) throw py::index_error("dipoles are 0 (D+), 1 (Dz), 2 (D-)");
        return compressedRows(p.dipoles[i]);
      })
      .def("write", [](const Problem& p, const std::string& dir, const std::string& binDir) {
        if (!p.model) throw InputError("only an ion built from a description can be written");
        std::ostringstream log;
        // The same stream serves both output arguments, so what is written to either comes back to
        // Python in one string, in the order written.
        writeIonModel(*p.model, dir, binDir, log, log);
        return log.str();
      });

  m.def("grid", [](double first, double last, int points) {
    py::array_t<double> g(points);
    // Inside the lambda m counts points; the module m is not captured. With points = 0 the loop
    // does not run and the array is empty.
    for (int m = 0; m < points; ++m) g.mutable_data()[m] = energiagriglia(m, points, first, last);
    return g;
  });
  m.def("absorption_grid", [](const Problem& p, bool linear, const std::vector<double>& weights, double DENE,
                              double temp, double e1, double e2, int np, const std::vector<double>& tx,
                              const std::vector<double>& tf) {
    // The table is checked before any spectrum is computed. DENE, temp and np pass through as
    // given, so the Python side must already have made sure of DENE >= 0, temp >= 0 and np >= 1.
    const auto table = xmultiplet::broadeningTable(tx, tf, "broadening");
    return absorptionResult(xmultiplet::absorptionOnGrid(p, dipoleSet(linear), weights, DENE, temp, e1, e2, np, table));
  });
  m.def("absorption_points", [](const Problem& p, bool linear, const std::vector<double>& weights, double DENE,
                                double temp, const std::vector<double>& points, const std::vector<double>& widths) {
    // widths[i] belongs to points[i], so unequal lengths are refused before the ground solve
    // starts.
    if (points.size() != widths.size()) throw InputError("one width is needed per energy");
    return absorptionResult(
        xmultiplet::absorptionAtPoints(p, dipoleSet(linear), weights, DENE, temp, points, widths));
  });
  m.def("absorption_columns", &absorptionColumns);
  m.def("convolve_gaussian", [](const std::vector<double>& energies, const std::vector<double>& intensities,
                                double fwhm) {
    const std::vector<double> c = convolveGaussian(energies, intensities, fwhm);
    return py::array_t<double>(c.size(), c.data());
  });
  m.def("fluorescence", [](const Problem& p, const std::vector<double>& weights, const xmultiplet::FluorescenceGrids& g,
                           const std::vector<double>& tix, const std::vector<double>& tif,
                           const std::vector<double>& tfx, const std::vector<double>& tff) {
    const auto ti = xmultiplet::broadeningTable(tix, tif, "intermediate broadening");
    const auto tf = xmultiplet::broadeningTable(tfx, tff, "final broadening");
    const xmultiplet::FluorescenceMap map = xmultiplet::fluorescenceMap(p, weights, g, ti, tf);
    const py::ssize_t npi = map.incoming.size();
    // The first extent follows the energies returned, the last one g.np; each map must hold at
    // least g.np values for the copy below.
    py::array_t<double> maps({npi, py::ssize_t(4), static_cast<py::ssize_t>(g.np)});
    auto a = maps.mutable_unchecked<3>();
    // The maps come as a flat list with four per incoming energy, so map c of energy e is entry e
    // * 4 + c: e = 2, c = 1 reads entry 9.
    for (py::ssize_t e = 0; e < npi; ++e)
      for (int c = 0; c < 4; ++c)
        for (int k = 0; k < g.np; ++k) a(e, c, k) = map.maps[e * 4 + c][k];
    py::dict d;
    d["incoming"] = py::array_t<double>(map.incoming.size(), map.incoming.data());
    d["maps"] = maps;
    // Solves that missed the tolerance raise no error here; the count lets the caller decide
    // whether the maps are good enough.
    d["unconverged"] = map.unconverged;
    return d;
  });
  // No fields are bound, so Python can only build this object and pass it on. The braces fill the
  // struct by position: the argument order must match the declaration order of its fields, and two
  // swapped doubles would still compile.
  py::class_<xmultiplet::FluorescenceGrids>(m, "FluorescenceGrids")
      .def(py::init([](double DENE, double temp, double ei1, double ei2, int npi, double e1, double e2, int np, int nit,
                       double tol) { return xmultiplet::FluorescenceGrids{DENE, temp, ei1, ei2, npi, e1, e2, np, nit, tol}; }),
           py::arg("DENE"), py::arg("temp"), py::arg("ei1"), py::arg("ei2"), py::arg("npi"), py::arg("e1"),
           py::arg("e2"), py::arg("np"), py::arg("nit"), py::arg("tol"));
}
