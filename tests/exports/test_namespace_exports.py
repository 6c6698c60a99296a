"""check-namespace-exports.py assigns each kind of mangled name to the scope that owns it."""

import runpy
import types
import unittest
from pathlib import Path

# The checker's file name holds hyphens, so it is run from its path rather than imported.
check = types.SimpleNamespace(
    **runpy.run_path(str(Path(__file__).resolve().parent / "check-namespace-exports.py")))

# (case, mangled name, owning scope)
OWNER_CASES = [
    ("Destructor", "_ZN4vorn4PassD2Ev", ["vorn", "Pass"]),
    ("ConstMember", "_ZNK4quor9StringRef4findEcm", ["quor", "StringRef"]),
    ("NamespaceFunction", "_ZN4vorn14lookupPassInfoEN4quor9StringRefE", ["vorn"]),
    ("NestedNamespaceVariable", "_ZN4vorn3gpu19nvvmPipelineListingE", ["vorn", "gpu"]),
    ("OperatorInNamespace", "_ZN4vorneqERKNS_13OpPassManagerES2_", ["vorn"]),
    ("MemberOfClassTemplate", "_ZN4quor2cl15OptionValueTypeIbE4kindE",
     ["quor", "cl", "OptionValueType"]),
    ("Vtable", "_ZTVN4quor18raw_string_ostreamE", ["quor"]),
    ("TypeInfoName", "_ZTSN4vorn6detail11PassOptionsE", ["vorn", "detail"]),
    ("NonVirtualThunk", "_ZThn8_N4vorn1X1fEv", ["vorn", "X"]),
    ("VirtualThunk", "_ZTv0_n24_N4vorn1X1fEv", ["vorn", "X"]),
    ("GuardOfALocalStatic", "_ZGVZN4vorn8registryEvE6passes", ["vorn"]),
    ("StandardMember", "_ZNSt6vectorIN4vorn4PassESaIS1_EE7reserveEm", ["std"]),
    ("StandardFunction", "_ZSt16__do_uninit_copyIPKiPiET0_T_S4_S3_", ["std"]),
    ("StandardOperator", "_ZStplIcSt11char_traitsIcESaIcEENSt7__cxx1112basic_stringIT_T0_T1_EEPKS5_RKS8_",
     ["std"]),
    ("StandardTypeInfo", "_ZTISt18bad_variant_access", ["std"]),
    ("LocalStaticOfAStandardFunction", "_ZZNSt8__detail18__to_chars_10_implImEEvPcjT_E8__digits",
     ["std"]),
    ("GlobalFunction", "_Z3foov", []),
    ("GlobalClassVtable", "_ZTV3Foo", []),
    ("CName", "frame_dummy", None),
]


class OwningScope(unittest.TestCase):
    def test_each_kind_of_name_belongs_to_its_scope(self):
        for case, symbol, scope in OWNER_CASES:
            with self.subTest(case):
                self.assertEqual(check.owning_scope(symbol), scope)

    def test_a_namespace_holds_its_nested_scopes_and_no_other(self):
        self.assertTrue(check.inside(["vorn", "gpu"], "vorn"))
        self.assertTrue(check.inside(["vorn", "gpu", "Options"], "vorn::gpu"))
        self.assertFalse(check.inside(["vorn"], "vorn::gpu"))
        self.assertFalse(check.inside(["vornx"], "vorn"))
        self.assertFalse(check.inside([], "vorn"))


if __name__ == "__main__":
    unittest.main()
