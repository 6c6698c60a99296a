import dataclasses
from typing import Any, Dict, List, Mapping, Optional, Union

__version__: str
__all__ = [
    "Diff",
    "FieldInfo",
    "FieldValue",
    "Nest",
    "OptionInfo",
    "OptionValue",
    "Pass",
    "PassInfo",
    "PassManager",
    "PipelineInfo",
    "PipelineTextError",
    "UnknownPipelineError",
    "build",
    "diff",
    "explain",
    "options",
    "passes",
    "pipelines",
    "print_options",
]

OptionValue = Union[bool, int, str, List[str]]
FieldValue = Union[bool, int, str, List[str]]

class PipelineTextError(ValueError):
    text: str
    column: int
    message: str
    def __init__(
        self, text: str, column: int, message: str, report: Optional[str] = ...
    ) -> None: ...

class UnknownPipelineError(PipelineTextError, LookupError): ...

@dataclasses.dataclass(frozen=True)
class PipelineInfo:
    name: str
    description: str

@dataclasses.dataclass(frozen=True)
class OptionInfo:
    name: str
    type: str
    default: Optional[OptionValue]
    description: str
    known_values: List[str]
    known_patterns: List[str]

@dataclasses.dataclass(frozen=True)
class FieldInfo:
    name: str
    type: str
    default: Optional[FieldValue]

@dataclasses.dataclass(frozen=True)
class PassInfo:
    name: str
    summary: str
    constructor: str
    record: Optional[str]
    fields: List[FieldInfo]

@dataclasses.dataclass(frozen=True)
class Pass:
    name: str
    constructor: str
    record: Optional[str]
    fields: Dict[str, FieldValue]

@dataclasses.dataclass(frozen=True)
class Nest:
    anchor: str
    entries: List[Union[Pass, Nest]]

@dataclasses.dataclass(frozen=True)
class Diff:
    equal: bool
    removed: int
    added: int
    changed: int
    nesting_differs: bool
    differences: List[Dict[str, Any]]

class PassManager:
    def __init__(self, built: Any) -> None: ...
    @property
    def anchor(self) -> str: ...
    @property
    def entries(self) -> List[Union[Pass, Nest]]: ...
    def __len__(self) -> int: ...
    def to_json(self) -> str: ...
    def fingerprint(self) -> str: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def pipelines() -> List[PipelineInfo]: ...
def passes() -> List[PassInfo]: ...
def options(name: str) -> List[OptionInfo]: ...
def build(pipeline: str, **options: object) -> PassManager: ...
def print_options(pipeline: str, **options: object) -> str: ...
def diff(a: Union[PassManager, str], b: Union[PassManager, str]) -> Diff: ...
def explain(pipeline: str, option: str) -> Dict[str, Any]: ...
